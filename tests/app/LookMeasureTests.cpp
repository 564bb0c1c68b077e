// The numbers lumivale-lookmeter gives for a window: dashes, texture, alignment.
#include <gtest/gtest.h>
#include "app/lookmeter/LikenessMeasure.h"
#include <cmath>

using namespace lookmeter;

namespace
{
    // A mid-grey field with light dashes 12 pixels long, every `angle`
    // radians (or each at its own angle when `angle` is negative).
    GreyPlane dashes (float angle)
    {
        GreyPlane plane (200, 200);
        for (auto& v : plane.v)
            v = 120.0f;

        int n = 0;
        for (int cy = 8; cy < 192; cy += 16)
            for (int cx = 8; cx < 192; cx += 16, ++n)
            {
                const float a = angle >= 0 ? angle : (float) n * 2.39996f;
                for (int t = -6; t <= 6; ++t)
                    plane.at (cx + (int) std::lround (t * std::cos (a)), cy + (int) std::lround (t * std::sin (a))) = 230.0f;
            }

        return plane;
    }
}

TEST (LookMeasure, DashesAtOneAngleAreAlignedAndAtManyAnglesAreNot)
{
    const Window whole { 0, 0, 200 };
    const auto parallel = measureWindow (dashes (0.6f), whole);
    const auto scattered = measureWindow (dashes (-1.0f), whole);

    EXPECT_GT (parallel.dashPercent, 2.0f);
    EXPECT_NEAR (parallel.dashPercent, scattered.dashPercent, 0.5f);
    EXPECT_GT (parallel.textureStrength, 10.0f);
    EXPECT_GT (parallel.alignment, 0.6f);
    EXPECT_LT (scattered.alignment, 0.25f);

    const auto flat = measureWindow (GreyPlane (200, 200), whole);
    EXPECT_EQ (flat.dashPercent, 0.0f);
    EXPECT_EQ (flat.textureStrength, 0.0f);
    EXPECT_EQ (flat.alignment, 0.0f);
}

TEST (LookMeasure, FlattestWindowSkipsDetailAndLightAreas)
{
    // Left half busy, right half flat; the flat top right is too light for a dash to show.
    GreyPlane photo (400, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            photo.at (x, y) = x < 200 ? (float) (((x * 7 + y * 13) % 11) * 20) : (y < 200 ? 240.0f : 130.0f);

    const auto w = findFlattestWindow (photo, 100, 10);
    EXPECT_GE (w.x, 200);
    EXPECT_GE (w.y, 200);
    EXPECT_EQ (w.size, 100);
}

namespace
{
    // A photo of broad shapes: a dark disc on a lit gradient.
    GreyPlane shapes()
    {
        GreyPlane plane (240, 160);
        for (int y = 0; y < plane.height; ++y)
            for (int x = 0; x < plane.width; ++x)
                plane.at (x, y) = std::hypot (x - 80.0f, y - 80.0f) < 50.0f ? 40.0f : 120.0f + 0.5f * (float) x;
        return plane;
    }

    GreyPlane mapped (const GreyPlane& plane, float scale, float offset)
    {
        auto out = plane;
        for (auto& v : out.v)
            v = v * scale + offset;
        return out;
    }
}

// The same photo, a faded copy, a darkened one and an unrelated field.
TEST (LookMeasure, LikenessTellsKeptWashedDarkAndLostApart)
{
    const auto photo = shapes();
    const auto same = measureLikeness (photo, photo);
    EXPECT_NEAR (same.tone, 1.0f, 1e-4f);
    EXPECT_NEAR (same.contrast, 1.0f, 1e-4f);
    EXPECT_NEAR (same.fine, 1.0f, 1e-4f);
    EXPECT_NEAR (same.edges, 1.0f, 1e-4f);
    EXPECT_NEAR (same.darks, 40.0f, 0.5f);
    EXPECT_NEAR (same.ink, 40.0f, 0.5f);

    const auto washed = measureLikeness (photo, mapped (photo, 0.2f, 190.0f));
    EXPECT_NEAR (washed.tone, 1.0f, 1e-4f);
    EXPECT_NEAR (washed.contrast, 0.2f, 1e-3f);
    EXPECT_GT (washed.darks, 195.0f);
    EXPECT_GT (washed.ink, 195.0f);

    const auto dark = measureLikeness (photo, mapped (photo, 0.3f, 0.0f));
    EXPECT_LT (dark.lights, 80.0f);

    // The subject elsewhere: mirrored, the disc lies where the photo is lit.
    auto mirrored = photo;
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x)
            mirrored.at (x, y) = photo.at (photo.width - 1 - x, y);
    EXPECT_LT (measureLikeness (photo, mirrored).tone, 0.2f);
    EXPECT_LT (measureLikeness (photo, mirrored).edges, 0.5f);

    // A line drawing: a dark ring where the disc meets the light, on white.
    // Its tones are not the photo's, its changes are.
    GreyPlane outline (photo.width, photo.height);
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x)
            outline.at (x, y) = std::abs (std::hypot (x - 80.0f, y - 80.0f) - 50.0f) < 2.0f ? 30.0f : 245.0f;
    const auto drawn = measureLikeness (photo, outline);
    EXPECT_LT (drawn.tone, 0.5f);
    EXPECT_GT (drawn.edges, 0.6f);

    // A flat photo has no layout to follow, nor a flat render.
    EXPECT_EQ (measureLikeness (GreyPlane (240, 160), photo).tone, 0.0f);
    EXPECT_EQ (measureLikeness (photo, GreyPlane (240, 160)).contrast, 0.0f);
}

TEST (LookMeasure, OneAngleShareCountsTilesOfParallelMarks)
{
    EXPECT_GT (oneAngleShare (dashes (0.6f), 40), 0.8f);
    EXPECT_GT (oneAngleShare (dashes (2.2f), 40), 0.8f);
    EXPECT_LT (oneAngleShare (dashes (-1.0f), 40), 0.5f);

    // A paper's tooth lit from one side: small bumps, light above and dark
    // below each, all shaded the same way but no marks.
    GreyPlane tooth (200, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            tooth.at (x, y) = 200.0f + 5.0f * std::sin (x * 0.9f) * std::sin (y * 0.9f) + ((x + y) % 6 < 3 ? 4.0f : -4.0f);
    EXPECT_LT (oneAngleShare (tooth, 40), 0.2f);
    EXPECT_EQ (oneAngleShare (GreyPlane (200, 200), 40), 0.0f);
    EXPECT_EQ (oneAngleShare (GreyPlane (20, 20), 40), 0.0f);     // smaller than a tile
}

TEST (LookMeasure, DarkSpecksAreCountedAgainstTheirNeighbourhoodNotTheWholePicture)
{
    // Left half dark, right half light: the edge between them is no speck.
    GreyPlane plane (100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            plane.at (x, y) = x < 50 ? 60.0f : 200.0f;

    EXPECT_EQ (darkSpeckPercent (plane), 0.0f);

    // Ten dots 30 levels under the light half are specks, and one 29 under
    // is not; a dot as dark on the dark half is lighter than its neighbourhood.
    for (int i = 0; i < 10; ++i)
        plane.at (60 + 3 * i, 20) = 170.0f;
    plane.at (60, 50) = 171.0f;
    plane.at (20, 50) = 170.0f;
    EXPECT_FLOAT_EQ (darkSpeckPercent (plane), 0.1f);

    // Broad dark bands with thin light lines between them are no specks: their neighbourhood is mostly them.
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 100; ++x)
            plane.at (x, y) = y % 10 < 8 ? 120.0f : 200.0f;
    EXPECT_EQ (darkSpeckPercent (plane), 0.0f);
}
