// The brush stamps as the generator draws them, frame by frame.
#include <gtest/gtest.h>
#include "resources/BrushStamps.h"
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
    const gen::AtlasSpec* specOf (gen::StampKind kind)
    {
        for (const auto& spec : gen::getAtlasSpecs())
            if (spec.kind == kind)
                return &spec;

        return nullptr;
    }

    struct FrameShape
    {
        double slant = 0.0;   // degrees the strokes lean from upright
        double aspect = 0.0;  // length over height of the inked mark
    };

    // The slant comes from the orientation of the alpha's gradients over
    // the frame (upright strokes have level gradients); the extents hold
    // all but 1 % of the inked pixels at either end.
    FrameShape shapeOf (const gen::Plane& atlas, int x0, int y0, int w, int h)
    {
        auto alpha = [&] (int x, int y)
        {
            x = std::clamp (x, 0, w - 1);
            y = std::clamp (y, 0, h - 1);
            return (double) atlas.at (x0 + x, y0 + y);
        };

        // A little smoothing keeps the tooth's specks out of the gradients.
        std::vector<double> soft ((size_t) w * (size_t) h);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                double sum = 0.0;

                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        sum += alpha (x + dx, y + dy);

                soft[(size_t) y * (size_t) w + (size_t) x] = sum / 25.0;
            }

        auto at = [&] (int x, int y) { return soft[(size_t) y * (size_t) w + (size_t) x]; };
        double jxx = 0.0, jyy = 0.0, jxy = 0.0;
        std::vector<int> xs, ys;

        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
            {
                const double gx = 0.5 * (at (x + 1, y) - at (x - 1, y)), gy = 0.5 * (at (x, y + 1) - at (x, y - 1));
                jxx += gx * gx;
                jyy += gy * gy;
                jxy += gx * gy;

                if (alpha (x, y) > 0.3)
                {
                    xs.push_back (x);
                    ys.push_back (y);
                }
            }

        FrameShape shape;
        shape.slant = 0.5 * std::atan2 (2.0 * jxy, jxx - jyy) * 180.0 / 3.14159265358979323846;

        if (xs.size() < 100)
            return shape;

        auto extent = [] (std::vector<int>& v)
        {
            std::sort (v.begin(), v.end());
            const size_t cut = v.size() / 100;
            return (double) (v[v.size() - 1 - cut] - v[cut]);
        };

        shape.aspect = extent (xs) / std::max (1.0, extent (ys));
        return shape;
    }

    // How a scumble frame's ink lies: how much of it is pressed into solid
    // knots (where the five by five pixels about it average over 0.6), and
    // how dark the outer quarter of its inked pixels, by distance from the
    // ink's centre, is against the inner half.
    struct PatchTone
    {
        double ink = 0.0, knotInk = 0.0;
        double borderOverMiddle = 0.0;
    };

    PatchTone toneOf (const gen::Plane& atlas, int x0, int y0, int w, int h)
    {
        auto alpha = [&] (int x, int y)
        {
            x = std::clamp (x, 0, w - 1);
            y = std::clamp (y, 0, h - 1);
            return (double) atlas.at (x0 + x, y0 + y);
        };

        PatchTone tone;
        double cx = 0.0, cy = 0.0;

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const double a = alpha (x, y);
                double around = 0.0;

                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        around += alpha (x + dx, y + dy);

                tone.ink += a;
                tone.knotInk += around / 25.0 > 0.6 ? a : 0.0;
                cx += a * x;
                cy += a * y;
            }

        if (tone.ink <= 0.0)
            return tone;

        cx /= tone.ink;
        cy /= tone.ink;
        std::vector<std::pair<double, double>> inked; // distance from the centre, alpha

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (alpha (x, y) > 0.05)
                    inked.emplace_back (std::hypot (x - cx, y - cy), alpha (x, y));

        std::sort (inked.begin(), inked.end());
        double middle = 0.0, border = 0.0;
        const size_t half = inked.size() / 2, outer = inked.size() * 3 / 4;

        for (size_t i = 0; i < half; ++i)
            middle += inked[i].second;

        for (size_t i = outer; i < inked.size(); ++i)
            border += inked[i].second;

        tone.borderOverMiddle = (border / (double) (inked.size() - outer)) / (middle / (double) half);
        return tone;
    }
}

// The scribble stamps all moved the stick the same way: upright strokes
// along a level line, reaching the whole frame, so that every scribble was
// the same "wwww" at another size and angle over a light sky. Each is a
// movement of its own: its strokes slant one way or the other or stand
// upright, and its mark is long and low or short and tall.
TEST (GeneratedStamps, ScribblesDifferInSlantAndProportion)
{
    const auto* spec = specOf (gen::StampKind::scribble);
    ASSERT_NE (spec, nullptr);
    const auto atlas = gen::buildAtlas (*spec);
    double leastSlant = 90.0, mostSlant = -90.0, leastAspect = 1.0e9, mostAspect = 0.0;

    for (int i = 0; i < spec->frames; ++i)
    {
        const auto shape = shapeOf (atlas.alpha, (i % spec->columns) * spec->frameWidth, (i / spec->columns) * spec->frameHeight,
                                    spec->frameWidth, spec->frameHeight);
        ASSERT_GT (shape.aspect, 0.0) << "frame " << i << " holds a mark";
        leastSlant = std::min (leastSlant, shape.slant);
        mostSlant = std::max (mostSlant, shape.slant);
        leastAspect = std::min (leastAspect, shape.aspect);
        mostAspect = std::max (mostAspect, shape.aspect);
    }

    EXPECT_GT (mostSlant - leastSlant, 30.0);
    EXPECT_LT (leastSlant, -8.0);
    EXPECT_GT (mostSlant, 8.0);
    EXPECT_GT (mostAspect, leastAspect * 1.5);
}

// The scumble stamps were compact rosettes: turns about a centre that swung
// to and fro and dwelt at the ends of its swing, pressed here and there into
// black knots, dark to their rim, so that over a shadow each read as the
// same flower laid cell by cell. Worked evenly and lifting towards a border
// of their own, neighbouring patches run into one tone.
TEST (GeneratedStamps, ScumblesAreWorkedEvenlyAndLightenTowardsTheirBorder)
{
    const auto* spec = specOf (gen::StampKind::loops);
    ASSERT_NE (spec, nullptr);
    const auto atlas = gen::buildAtlas (*spec);
    double ink = 0.0, knotInk = 0.0, borderOverMiddle = 0.0;

    for (int i = 0; i < spec->frames; ++i)
    {
        const auto tone = toneOf (atlas.alpha, (i % spec->columns) * spec->frameWidth, (i / spec->columns) * spec->frameHeight,
                                  spec->frameWidth, spec->frameHeight);
        ASSERT_GT (tone.ink, 100.0) << "frame " << i << " holds a patch";
        ink += tone.ink;
        knotInk += tone.knotInk;
        borderOverMiddle += tone.borderOverMiddle / spec->frames;
    }

    EXPECT_LT (knotInk / ink, 0.45) << "share of the ink in solid knots";
    EXPECT_LT (borderOverMiddle, 0.85) << "darkness of the patches' border against their middle";
}
