#include <gtest/gtest.h>
#include "ImageTestHelpers.h"
#include "foundation/BrushStamps.h"
#include "foundation/TensorField.h"
#include "foundation/CImgLibrary.h"

using namespace lumivale::test;

namespace
{
    // Stands for the layers' brush: hands out its tip at a scale factor.
    struct TipBrush
    {
        SxImageAlphaByte tip;
        const SxImageAlphaByte* getScaledTip (float) const { return &tip; }
    };
}

TEST (BrushStamps, StampAddsTowardsFullWithoutPassingIt)
{
    struct Case { int tip, mask, strength, expected; };
    const Case cases[] = {
        { 255, 0, 255, 255 },
        { 128, 128, 255, 191 },     // s = 128: 128 + trunc (128 x 127 / 255)
        { 255, 100, 0, 100 },       // strength 0
        { 0, 100, 255, 100 },       // tip bytes of 0 are skipped
        { 255, 200, 128, 227 },     // s = 128: 200 + trunc (128 x 55 / 255)
        { 255, 255, 255, 255 },
    };

    for (const auto& c : cases)
    {
        auto mask = alphaImage (1, 1, { c.mask });
        stampBrushTip (mask, { 0.5f, 0.5f }, c.strength, alphaImage (1, 1, { c.tip }));
        EXPECT_EQ (mask.pixels[0], c.expected) << c.tip << " on " << c.mask << " at " << c.strength;
    }

    auto mask = alphaImage (1, 1, { 0 });
    int previous = 0;
    for (int i = 0; i < 50; ++i)
    {
        stampBrushTip (mask, { 0.5f, 0.5f }, 255, alphaImage (1, 1, { 40 }));
        ASSERT_GE (mask.pixels[0], previous);
        previous = mask.pixels[0];
    }
    EXPECT_EQ (previous, 249);   // where 40 x (255 - G) / 255 truncates to 0
}

TEST (BrushStamps, TipPlacementAndClipping)
{
    const auto tip = alphaImage (3, 3, { 1, 2, 3,   4, 5, 6,   7, 8, 9 });

    struct Case { const char* what; juce::Point<float> point; std::vector<int> expected; };
    const Case cases[] = {
        // corner at trunc (-1.5) = -1: only the tip's lower right 2 x 2 lands
        { "centred at the origin", { 0.0f, 0.0f }, { 5, 6, 0, 0,   8, 9, 0, 0,   0, 0, 0, 0 } },
        { "inside", { 2.5f, 1.5f }, { 0, 1, 2, 3,   0, 4, 5, 6,   0, 7, 8, 9 } },
        // corner at (trunc (3.9 - 1.5), trunc (1.5 - 1.5)) = (2, 0): clipped at the right
        { "clipped right", { 3.9f, 1.5f }, { 0, 0, 1, 2,   0, 0, 4, 5,   0, 0, 7, 8 } },
        { "wholly outside", { -3.0f, 1.0f }, { 0, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0 } },
        { "far outside", { 1e30f, -1e30f }, { 0, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SxImageAlphaByte mask (4, 3);
        TipBrush brush { SxImageAlphaByte (tip) };
        stampBrush (mask, c.point, 255, brush);
        EXPECT_EQ (bytesOf (mask), c.expected) << c.what;
    }
}

TEST (BrushStamps, EraseLowersAndClamps)
{
    struct Case { int tip, mask; float amount; int expected; };
    const Case cases[] = {
        { 200, 100, 1.0f, 0 },
        { 200, 100, 0.35f, 30 },     // trunc (100 - 70)
        { 0, 100, 1.0f, 100 },
        { 50, 100, -2.0f, 200 },     // a negative amount raises, limited
        { 200, 100, -2.0f, 255 },
    };

    for (const auto& c : cases)
    {
        auto mask = alphaImage (1, 1, { c.mask });
        TipBrush brush { alphaImage (1, 1, { c.tip }) };
        eraseBrush (mask, { 0.5f, 0.5f }, brush, c.amount);
        EXPECT_EQ (mask.pixels[0], c.expected) << c.tip << " on " << c.mask << " by " << c.amount;
    }
}

TEST (BrushStamps, EraseThroughALimitMask)
{
    // Tip 200 limited by 128 erases d255 (200 x 128) = 100; by 0 nothing; outside the limit mask nothing.
    const auto limit = alphaImage (2, 1, { 128, 0 });
    auto mask = alphaImage (3, 1, { 150, 150, 150 });
    TipBrush brush { alphaImage (3, 1, { 200, 200, 200 }) };

    eraseBrush (mask, &limit, { 1.5f, 0.5f }, brush, 1.0f);
    EXPECT_EQ (bytesOf (mask), (std::vector<int> { 50, 150, 150 }));

    // Without a limit mask it is the plain erase with the strength as amount.
    eraseBrush (mask, nullptr, { 1.5f, 0.5f }, brush, 0.5f);
    EXPECT_EQ (bytesOf (mask), (std::vector<int> { 0, 50, 50 }));
}

TEST (PaperTexture, ThresholdRampByStrength)
{
    struct Case { float strength; int paper, sourceAlpha, expectedAlpha; };
    const Case cases[] = {
        { 0.5f, 127, 200, 0 },      // d = 127: at the threshold nothing is kept
        { 0.5f, 100, 200, 0 },      // below it neither
        { 0.5f, 255, 200, 200 },    // full at 255
        { 0.5f, 191, 200, 99 },     // g = trunc (64 / 128 x 255) = 127: roughly half
        { 0.0f, 255, 200, 0 },      // strength 0 clears everything, even 255
        { 1.0f, 100, 255, 100 },    // g = t
        { 1.25f, 0, 255, 50 },      // d = -63 lifts the valleys
        { -1.0f, 255, 255, 0 },     // threshold above every byte
    };

    for (const auto& c : cases)
    {
        const auto source = filledImage (1, 1, { c.sourceAlpha, 10, 20, 30 });
        SxImageRgbaBytes target (1, 1);
        applyPaperTexture (source, target, alphaImage (1, 1, { c.paper }), true, 1.0f, c.strength);
        EXPECT_EQ (pixelAt (target, 0, 0), (Argb { c.expectedAlpha, 10, 20, 30 }))
            << "strength " << c.strength << " paper " << c.paper;
    }

    // Without the soft ramp, everything at or above the threshold keeps its alpha.
    auto hard = filledImage (2, 1, { 200, 1, 2, 3 });
    applyPaperTexture (hard, hard, alphaImage (2, 1, { 191, 126 }), false, 1.0f, 0.5f);
    EXPECT_EQ (pixelAt (hard, 0, 0), (Argb { 200, 1, 2, 3 }));
    EXPECT_EQ (pixelAt (hard, 1, 0), (Argb { 0, 1, 2, 3 }));
}

TEST (PaperTexture, TilesFromTheTopLeftAndCoversTheTarget)
{
    const auto source = filledImage (4, 1, { 255, 7, 7, 7 });
    SxImageRgbaBytes target (5, 2);
    target.fill (packed::make (99, 99, 99, 99));

    applyPaperTexture (source, target, alphaImage (2, 1, { 255, 0 }), true, 1.0f, 1.0f);

    EXPECT_EQ (pixelAt (target, 0, 0), (Argb { 255, 7, 7, 7 }));
    EXPECT_EQ (pixelAt (target, 1, 0), (Argb { 0, 7, 7, 7 }));
    EXPECT_EQ (pixelAt (target, 2, 0), (Argb { 255, 7, 7, 7 }));
    EXPECT_EQ (pixelAt (target, 3, 0), (Argb { 0, 7, 7, 7 }));
    EXPECT_EQ (pixelAt (target, 4, 0), (Argb {}));     // outside the source: transparent black
    EXPECT_EQ (pixelAt (target, 0, 1), (Argb {}));

    // A scale that would shrink the grain to nothing keeps one pixel: (0, 0) everywhere.
    auto tiny = filledImage (3, 1, { 255, 7, 7, 7 });
    applyPaperTexture (tiny, tiny, alphaImage (2, 2, { 255, 0, 0, 0 }), true, 0.1f, 1.0f);
    EXPECT_EQ (pixelAt (tiny, 1, 0).a, 255);
    EXPECT_EQ (pixelAt (tiny, 2, 0).a, 255);

    // Scale 2: each grain byte covers two columns (bilinear, so the middle blends).
    auto doubled = filledImage (4, 1, { 255, 7, 7, 7 });
    applyPaperTexture (doubled, doubled, alphaImage (2, 1, { 255, 0 }), true, 2.0f, 1.0f);
    EXPECT_EQ (pixelAt (doubled, 0, 0).a, 255);
    EXPECT_EQ (pixelAt (doubled, 1, 0).a, 127);
    EXPECT_EQ (pixelAt (doubled, 2, 0).a, 0);
}

TEST (TensorField, FollowsContoursAtTheWorkingSize)
{
    // Lower half set: a horizontal contour through the middle.
    SxImageAlphaByte mask (200, 100);
    for (int y = 50; y < 100; ++y)
        std::fill (mask.getRow (y), mask.getRow (y) + 200, (uint8_t) 255);

    const auto working = computeDiffusionTensorField (mask, false, false, 1.75f, 1.0f);
    EXPECT_EQ (working.width(), 1001);
    EXPECT_EQ (working.height(), 501);
    EXPECT_EQ (working.spectrum(), 3);

    const float scale = 200.0f / 1024.0f;
    // On the contour the tensor lies along x; far from it, flat ground gives the identity.
    EXPECT_NEAR (working (500, 250, 0, 0), scale, 0.01f);
    EXPECT_NEAR (working (500, 250, 0, 1), 0.0f, 0.01f);
    EXPECT_NEAR (working (500, 250, 0, 2), 0.0f, 0.01f);
    EXPECT_NEAR (working (500, 20, 0, 0), scale, 0.01f);
    EXPECT_NEAR (working (500, 20, 0, 2), scale, 0.01f);

    const auto back = computeDiffusionTensorField (mask, true, false, 1.75f, 1.0f);
    EXPECT_EQ (back.width(), 200);
    EXPECT_EQ (back.height(), 100);
    EXPECT_NEAR (back (100, 50, 0, 0), scale, 0.01f);
    EXPECT_NEAR (back (100, 50, 0, 2), 0.0f, 0.01f);

    // Taller than wide: height 1000; full size keeps the mask's size.
    SxImageAlphaByte tall (30, 60);
    const auto fitted = computeDiffusionTensorField (tall, false, false, 1.75f, 1.0f);
    EXPECT_EQ (fitted.width(), 501);
    EXPECT_EQ (fitted.height(), 1001);
    const auto full = computeDiffusionTensorField (tall, false, true, 1.75f, 1.0f);
    EXPECT_EQ (full.width(), 30);
    EXPECT_EQ (full.height(), 60);

    EXPECT_TRUE (computeDiffusionTensorField (SxImageAlphaByte (0, 0), true, false, 1.75f, 1.0f).is_empty());
}
