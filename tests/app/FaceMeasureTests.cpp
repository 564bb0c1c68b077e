// The face figure of lumivale-lookmeter: kept features score high whatever
// texture the strokes add, features lost under marks score low.
#include <gtest/gtest.h>
#include "app/lookmeter/FaceMeasure.h"
#include <algorithm>
#include <cmath>

using namespace lookmeter;

namespace
{
    constexpr int side = 240;
    const FaceBox box { 0.2f, 0.2f, 0.8f, 0.8f };

    // Light skin with two dark eyes, a nose's shadow and a mouth.
    float faceAt (int x, int y, bool withFeatures)
    {
        const auto inEllipse = [x, y] (float cx, float cy, float rx, float ry)
        {
            const float dx = ((float) x - cx) / rx, dy = ((float) y - cy) / ry;
            return dx * dx + dy * dy < 1.0f;
        };

        if (! inEllipse (120, 120, 95, 115))
            return 40.0f;

        if (withFeatures && (inEllipse (85, 100, 14, 7) || inEllipse (155, 100, 14, 7) || inEllipse (120, 170, 24, 6)))
            return 60.0f;

        if (withFeatures && inEllipse (128, 135, 5, 16))
            return 150.0f;

        return 200.0f;
    }

    GreyPlane face (bool withFeatures = true)
    {
        GreyPlane plane (side, side);

        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                plane.at (x, y) = faceAt (x, y, withFeatures);

        return plane;
    }

    // Fine parallel strokes over everything, lighter and darker by `depth`.
    GreyPlane stroked (GreyPlane plane, float depth)
    {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                plane.at (x, y) += ((x + y) / 3) % 2 == 0 ? depth : -depth;

        return plane;
    }

    // Holes of dark paper, a few strokes wide, strewn unevenly between
    // bars: what a light stick laid over a cheek left.
    GreyPlane holed (GreyPlane plane)
    {
        for (int cy = 0; cy < side / 16; ++cy)
            for (int cx = 0; cx < side / 16; ++cx)
            {
                const unsigned h = (unsigned) (cx * 73856093) ^ (unsigned) (cy * 19349663);

                if (h % 3 == 0)
                    continue;

                const int hx = cx * 16 + (int) (h >> 4) % 10 + 3, hy = cy * 16 + (int) (h >> 8) % 10 + 3;

                for (int y = std::max (0, hy - 5); y < std::min (side, hy + 6); ++y)
                    for (int x = std::max (0, hx - 5); x < std::min (side, hx + 6); ++x)
                        if ((x - hx) * (x - hx) + (y - hy) * (y - hy) <= 25)
                            plane.at (x, y) = 30.0f;
            }

        return plane;
    }

    GreyPlane inverted (GreyPlane plane)
    {
        for (auto& v : plane.v)
            v = 255.0f - v;

        return plane;
    }
}

TEST (FaceMeasure, KeptFeaturesScoreHighAndLostOnesLow)
{
    const auto photo = face();

    struct Case { const char* what; GreyPlane render; float least, most; };
    const Case cases[] =
    {
        { "the photo itself", photo, 0.99f, 1.01f },
        { "fine strokes over the features", stroked (photo, 30.0f), 0.9f, 1.01f },
        { "the tones turned over (light chalk on a dark board)", inverted (photo), 0.99f, 1.01f },
        { "features gone, fine strokes left", stroked (face (false), 30.0f), -1.0f, 0.5f },
        { "features under holes of paper", holed (photo), -1.0f, 0.5f },
        { "a flat render", GreyPlane (side, side), 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        const float figure = faceLikeness (photo, c.render, box);
        EXPECT_GE (figure, c.least) << c.what;
        EXPECT_LE (figure, c.most) << c.what;
    }
}

TEST (FaceMeasure, BoxesAreFourOrderedFractions)
{
    struct Case { const char* text; bool valid; };
    const Case cases[] =
    {
        { "0.3,0.35,0.7,0.7", true },
        { "0,0,1,1", true },
        { "0.7,0.3,0.3,0.7", false },   // right edge left of the left
        { "0.3,0.3,0.7,1.2", false },   // beyond the picture
        { "0.3,0.3,0.7", false },
        { "0.3,0.3,0.7,0.7x", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseFaceBox (c.text).has_value(), c.valid) << c.text;

    // A box smaller than its cells gives no figure rather than a noisy one.
    EXPECT_EQ (faceLikeness (face(), face(), { 0.5f, 0.5f, 0.55f, 0.55f }), 0.0f);
}
