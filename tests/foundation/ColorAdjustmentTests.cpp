#include <gtest/gtest.h>
#include "ImageTestHelpers.h"
#include "foundation/ColorAdjustments.h"
#include "foundation/StrokeRandom.h"
#include <array>

using namespace lumivale::test;

TEST (StrokeRandom, SeededSequencesRepeat)
{
    // s' = (s x 0x5DEECE66D + 11) mod 2^48, draw = float (s' >> 16) x 2^-32.
    const float afterSeed42[] = { 0.0037624158430844545f, 0.7016322612762451f, 0.9207663536071777f };

    for (int pass = 0; pass < 2; ++pass)
    {
        setStrokeSeed (42);
        for (float expected : afterSeed42)
            EXPECT_EQ (nextStrokeRandom(), expected);
    }

    setStrokeSeed (-5);   // sign-extended to 64 bits
    EXPECT_EQ (nextStrokeRandom(), 0.9995520710945129f);
}

TEST (StrokeRandom, ADrawCanBeExactlyOne)
{
    // The 9,940,500th draw after seed 0 is 4294967193, within 128 of 2^32.
    setStrokeSeed (0);
    for (int i = 1; i < 9940500; ++i)
        ASSERT_LT (nextStrokeRandom(), 1.0f) << i;

    EXPECT_EQ (nextStrokeRandom(), 1.0f);

    for (int i = 0; i < 1000; ++i)
    {
        const float r = nextSystemRandom();
        ASSERT_GE (r, 0.0f);
        ASSERT_LE (r, 1.0f);
    }
}

TEST (ColorConversions, HsvBothWays)
{
    struct Case { std::array<int, 3> rgb, hsv; };
    const Case toHsv[] = {
        { { 255, 0, 0 }, { 0, 255, 255 } },
        { { 0, 0, 0 }, { 0, 0, 0 } },
        { { 128, 128, 128 }, { 0, 0, 128 } },
        { { 0, 255, 0 }, { 120, 255, 255 } },
        { { 0, 0, 255 }, { 240, 255, 255 } },
        { { 255, 0, 128 }, { 330, 255, 255 } },     // -30.1 + 360, rounded
        { { 100, 50, 25 }, { 20, 191, 100 } },      // saturation 0.75 x 255 = 191.25
    };

    for (const auto& c : toHsv)
    {
        auto v = c.rgb;
        rgbToHsv (v[0], v[1], v[2]);
        EXPECT_EQ (v, c.hsv) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
    }

    const Case toRgb[] = {
        { { 0, 255, 0 }, { 120, 255, 255 } },
        { { 255, 0, 0 }, { 360, 255, 255 } },       // 360 is 0
        { { 77, 77, 77 }, { 0, 0, 77 } },
        { { 255, 128, 0 }, { 30, 255, 255 } },      // 127.5 rounds up
        { { 400, 255, 255 }, { 400, 255, 255 } },   // outside the circle: unchanged
    };

    for (const auto& c : toRgb)
    {
        auto v = c.hsv;
        hsvToRgb (v[0], v[1], v[2]);
        EXPECT_EQ (v, c.rgb) << c.hsv[0] << " " << c.hsv[1] << " " << c.hsv[2];
    }
}

TEST (ColorConversions, Lab)
{
    const auto white = rgbToLab (packed::make (255, 255, 255, 255));
    EXPECT_NEAR (white.l, 99.998f, 0.001f);
    EXPECT_NEAR (white.a, 0.0f, 0.02f);
    EXPECT_NEAR (white.b, 0.0f, 0.02f);

    const auto black = rgbToLab (packed::make (255, 0, 0, 0));
    EXPECT_EQ (black.l, 0.0f);

    const auto red = rgbToLab (packed::make (0, 255, 0, 0));   // alpha plays no part
    EXPECT_NEAR (red.l, 53.23f, 0.01f);
    EXPECT_NEAR (red.a, 80.12f, 0.02f);
    EXPECT_NEAR (red.b, 67.22f, 0.02f);
}

TEST (ColorConversions, HslOnTheByteScale)
{
    int h = 255, s = 0, l = 0;
    rgbToHsl (h, s, l);
    EXPECT_EQ ((std::array<int, 3> { h, s, l }), (std::array<int, 3> { 0, 255, 128 }));   // lightness 127.5 rounded

    // Pixel form: hue, lightness (truncated), saturation; the round trip loses a step.
    uint8_t red[4] = { 9, 255, 0, 0 };
    rgbToHslPixel (red);
    EXPECT_EQ ((std::array<int, 4> { red[0], red[1], red[2], red[3] }), (std::array<int, 4> { 9, 0, 127, 255 }));
    hslToRgbPixel (red);
    EXPECT_EQ ((std::array<int, 4> { red[0], red[1], red[2], red[3] }), (std::array<int, 4> { 9, 254, 0, 0 }));

    uint8_t grey[4] = { 1, 90, 90, 90 };
    rgbToHslPixel (grey);
    EXPECT_EQ (grey[3], 0);
    hslToRgbPixel (grey);
    EXPECT_EQ ((std::array<int, 3> { grey[1], grey[2], grey[3] }), (std::array<int, 3> { 90, 90, 90 }));

    // Hue 230 moved by 50 wraps to 24.
    uint8_t pixel[4] = { 255, 255, 0, 150 };
    uint8_t asHsl[4] = { 255, 255, 0, 150 };
    rgbToHslPixel (asHsl);
    ASSERT_EQ (asHsl[1], 230);
    shiftPixelHue (pixel, 0.5f);
    EXPECT_EQ ((std::array<int, 4> { pixel[0], pixel[1], pixel[2], pixel[3] }), (std::array<int, 4> { 255, 254, 143, 0 }));
}

TEST (ColorAdjustments, AdjustSaturation)
{
    const auto source = rgbaImage (2, 1, { { 200, 200, 100, 50 }, { 255, 255, 0, 0 } });

    struct Case { float amount; Argb first, second; };
    const Case cases[] = {
        { -1.0f, { 200, 125, 125, 125 }, { 255, 128, 128, 128 } },   // grey at the HSL lightness
        { 0.0f, { 200, 200, 99, 50 }, { 255, 255, 1, 1 } },          // the rounded HSL round trip (hue 14.2 -> 14)
    };

    for (const auto& c : cases)
    {
        SxImageRgbaBytes target (3, 1);
        adjustSaturation (source, target, c.amount);
        EXPECT_EQ (pixelAt (target, 0, 0), c.first) << c.amount;
        EXPECT_EQ (pixelAt (target, 1, 0), c.second) << c.amount;
        EXPECT_EQ (pixelAt (target, 2, 0), (Argb {})) << "outside the source";
    }

    // Doubling: saturation 51 (of 255) becomes 102 at the same hue and lightness.
    const auto dull = rgbaImage (1, 1, { { 255, 150, 100, 100 } });
    SxImageRgbaBytes vivid (1, 1);
    adjustSaturation (dull, vivid, 1.0f);
    int h = pixelAt (vivid, 0, 0).r, s = pixelAt (vivid, 0, 0).g, l = pixelAt (vivid, 0, 0).b;
    rgbToHsl (h, s, l);
    EXPECT_EQ (h, 0);
    EXPECT_EQ (l, 125);
    EXPECT_NEAR (s, 102, 1);
}

TEST (ColorAdjustments, ColorizeByLuminance)
{
    const PackedColor tint = packed::make (0, 200, 100, 50);
    auto image = rgbaImage (5, 1, { { 255, 0, 0, 0 }, { 255, 127, 127, 127 }, { 255, 255, 255, 255 },
                                    { 30, 200, 200, 200 }, { 255, 200, 200, 200 } });
    colorizeByLuminance (image, tint, ImageRegion::of (0, 0, 3, 0), 1.0f);

    EXPECT_EQ (pixelAt (image, 0, 0), (Argb { 255, 0, 0, 0 }));          // black stays black
    EXPECT_EQ (pixelAt (image, 1, 0), (Argb { 255, 199, 99, 49 }));      // the colour x 2t
    EXPECT_EQ (pixelAt (image, 2, 0), (Argb { 255, 255, 255, 255 }));    // white stays white
    EXPECT_EQ (pixelAt (image, 3, 0), (Argb { 30, 231, 188, 166 }));     // towards white; alpha kept
    EXPECT_EQ (pixelAt (image, 4, 0), (Argb { 255, 200, 200, 200 }));    // outside the region

    colorizeByLuminance (image, tint, std::nullopt, 0.5f);
    EXPECT_EQ (pixelAt (image, 4, 0), (Argb { 255, 215, 194, 183 }));
}

TEST (ColorAdjustments, DeepenLightColours)
{
    // White, black, a light green (alpha 30) and a dark blue; each channel
    // within a level of its value x (1 - 0.4 x luminance).
    auto image = rgbaImage (4, 1, { { 255, 255, 255, 255 }, { 255, 0, 0, 0 }, { 30, 200, 240, 160 }, { 255, 0, 0, 100 } });
    const auto before = image;
    deepenLightColours (image, 0.0f);

    for (int x = 0; x < 4; ++x)
        EXPECT_EQ (pixelAt (image, x, 0), pixelAt (before, x, 0)) << "depth 0 leaves pixel " << x;

    deepenLightColours (image, 0.4f);
    const Argb expected[] = { { 255, 153, 153, 153 },   // white the most, to a mid-light grey
                              { 255, 0, 0, 0 },         // black stays black
                              { 30, 129, 155, 103 },    // the hue kept, alpha untouched
                              { 255, 0, 0, 99 } };      // dark colours barely change

    for (int x = 0; x < 4; ++x)
    {
        const auto p = pixelAt (image, x, 0);
        EXPECT_EQ (p.a, expected[x].a) << "pixel " << x;
        EXPECT_NEAR (p.r, expected[x].r, 1) << "pixel " << x;
        EXPECT_NEAR (p.g, expected[x].g, 1) << "pixel " << x;
        EXPECT_NEAR (p.b, expected[x].b, 1) << "pixel " << x;
    }
}

TEST (ColorAdjustments, MultiplyByGrayImage)
{
    const auto source = rgbaImage (2, 1, { { 100, 200, 255, 0 }, { 255, 10, 20, 30 } });
    const auto gray = alphaImage (2, 1, { 128, 255 });

    SxImageRgbaBytes full (2, 1);
    multiplyByGrayImage (full, source, gray, 1.0f);
    EXPECT_EQ (pixelAt (full, 0, 0), (Argb { 100, 100, 128, 0 }));   // 25600 / 255 = 100.4, 32640 / 255 = 128
    EXPECT_EQ (pixelAt (full, 1, 0), (Argb { 255, 10, 20, 30 }));

    SxImageRgbaBytes half (2, 1);
    multiplyByGrayImage (half, source, gray, 0.5f);
    EXPECT_EQ (pixelAt (half, 0, 0), (Argb { 100, 150, 191, 0 }));
}

TEST (ColorAdjustments, ThresholdBand)
{
    auto image = alphaImage (5, 1, { 99, 100, 154, 155, 255 });
    thresholdBand (image, 100, 155, 255);
    EXPECT_EQ (bytesOf (image), (std::vector<int> { 0, 255, 255, 0, 0 }));
}

TEST (ColorAdjustments, LevelsCurve)
{
    struct Case { float control, mix; std::vector<int> input, expected; };
    const Case cases[] = {
        // g = 1
        { 0.5f, 1.0f, { 0, 100, 120, 121, 150, 187, 254, 255 }, { 0, 0, 0, 1, 56, 126, 253, 255 } },
        // just above 0.5 the exponent jumps to 1.3
        { 0.51f, 1.0f, { 150, 187, 254 }, { 35, 101, 252 } },
        // half way back to the input
        { 0.5f, 0.5f, { 100, 187 }, { 50, 156 } },
    };

    for (const auto& c : cases)
    {
        SxImageAlphaByte image ((int) c.input.size(), 1);
        std::copy (c.input.begin(), c.input.end(), image.pixels);
        buildLevelsTable (image, 120, 255, std::nullopt, c.control, c.mix);
        EXPECT_EQ (bytesOf (image), c.expected) << c.control << " " << c.mix;
    }

    // Zero bytes stay zero even when the curve lifts them; only the region changes.
    auto lifted = alphaImage (3, 1, { 0, 10, 10 });
    buildLevelsTable (lifted, 0, 20, ImageRegion::of (0, 0, 1, 0), 0.5f, 1.0f);
    EXPECT_EQ (bytesOf (lifted), (std::vector<int> { 0, 127, 10 }));
}

TEST (ColorAdjustments, ExtractSketchKeepsLinesDarkerThanTheirSurroundings)
{
    // Blur r = 1: 200, 166, 166, 166, 200; ratios 1, 1.2, 0.60, 1.2, 1 (capped at 1);
    // the levels curve (black 120, g = 1) turns 153 into 62 and keeps 255.
    SxImageAlphaByte target (5, 1);
    extractSketch (alphaImage (5, 1, { 200, 200, 100, 200, 200 }), target, 1.0f, 1.2f);
    EXPECT_EQ (bytesOf (target), (std::vector<int> { 255, 255, 62, 255, 255 }));

    // Both zero gives 0; a bright pixel over a zero blur cannot happen with a box blur.
    SxImageAlphaByte dark (2, 1);
    extractSketch (alphaImage (2, 1, { 0, 0 }), dark, 1.0f, 1.2f);
    EXPECT_EQ (bytesOf (dark), (std::vector<int> { 0, 0 }));
}
