/*
 * Checks the pastel layer without a GPU: first the layer object, with its defaults, random values,
 * saved state and the values it hands to the stroke engine, then the grid of stamps built from a
 * sprite sheet. Stamp layout comes from one seeded random sequence, so the grid tests set the
 * seed, build, and work out the expected values from the same sequence. Several also take the next
 * number after the build, which shows how many draws were used; an extra or missing draw would
 * change the stamps that follow it.
 */
#include <gtest/gtest.h>
#include "StrokeMediaTestSupport.h"
#include "layers/LayerKinds.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/LayerStateOptions.h"
#include "layers/pastel/PastelEffect.h"
#include "layers/pastel/PastelEffectStamps.h"
#include "layers/chalk/ThinLines.h"
#include "foundation/ColorAdjustments.h"
#include "foundation/ParallelRows.h"
#include "foundation/PlatformHelpers.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "gpu/SpriteSheet.h"
#include <cmath>
#include <memory>
#include <vector>

// The pastel layer's settings, hooks and stamp grid; none of it needs the GPU.
namespace
{
    constexpr double quarterTurn = 1.5707963267948966;

    // A sheet of two frames: a 10 x 10 square and a 20 x 10 bar.
    void loadTwoFrameSheet (SpriteSheet& sheet)
    {
        // The keys are numbered from 1. The frames lie side by side: the square takes columns 0 to
        // 9 and the bar 10 to 29, which fills the 30 x 10 image passed below.
        SxPropertySet description;
        description.setInt ("count", 2);
        const int frames[2][4] = { { 0, 0, 10, 10 }, { 10, 0, 20, 10 } };

        for (int k = 1; k <= 2; ++k)
        {
            const auto prefix = juce::String (k) + "_";
            description.setString (prefix + "name", "f" + juce::String (k));
            description.setInt (prefix + "x", frames[k - 1][0]);
            description.setInt (prefix + "y", frames[k - 1][1]);
            description.setInt (prefix + "width", frames[k - 1][2]);
            description.setInt (prefix + "height", frames[k - 1][3]);
        }

        sheet.loadSpriteSheet (new SxImageRgbaBytes (30, 10), description, 1.0f);
    }

    // 40 x 30 stroke image, stamps of 10, cell 10, o = 0.4: int (40 / 10 x
    // 1.3) = 5 columns of 8 and int (30 / 10 x 1.3) = 3 rows of 10, so 6 x 4
    // stamps.
    pastel::StampSettings smallGridSettings()
    {
        // The stamps stand on the corners of the cells, both edges included, so there is one more
        // than the count in each direction: columns at 0, 8, 16, 24, 32 and 40. Tests below rely
        // on these numbers for positions and draw counts.
        pastel::StampSettings settings;
        settings.width = 40.0f;
        settings.height = 30.0f;
        settings.stampSize = 10.0f;
        settings.cellSize = 10.0f;
        settings.opacity = 0.4f;
        settings.density = 1.0f;
        settings.variation = 0.5f;
        return settings;
    }
}

//==============================================================================
TEST (PastelEffect, NewResetAndRandomisedSettings)
{
    PastelEffect layer;
    EXPECT_EQ (layer.getDisplayName(), "Pastel");
    EXPECT_FALSE (layer.hasSmudgeMask());

    auto expectDefaults = [&] (const char* when)
    {
        EXPECT_FLOAT_EQ (layer.mBrushSize, 0.25f) << when;
        EXPECT_FLOAT_EQ (layer.brushThickness, 0.75f) << when;
        EXPECT_EQ (layer.brushStyle, 1) << when;
        EXPECT_FLOAT_EQ (layer.mVariation, 0.125f) << when;
        EXPECT_FLOAT_EQ (layer.seed, 0.0f) << when;
        EXPECT_FLOAT_EQ (layer.strokeColorShift, 0.0f) << when;
        EXPECT_FLOAT_EQ (layer.getOpacity(), 1.0f) << when;
        // The base's random start: colour enhance below 0.35, a finish of 0 or 0.2 .. 0.5.
        EXPECT_GE (layer.colorEnhance, 0.0f) << when;
        EXPECT_LT (layer.colorEnhance, 0.35f) << when;
        EXPECT_TRUE (layer.overlayStrength == 0.0f || (layer.overlayStrength >= 0.2f && layer.overlayStrength < 0.5f)) << when;
    };

    expectDefaults ("new");

    // Random values are checked over many runs. Style and colour shift first get values other than
    // their defaults, because randomising must leave these two as they are.
    for (int i = 0; i < 50; ++i)
    {
        layer.brushStyle = 2;
        layer.strokeColorShift = 0.4f;
        layer.randomizeSettings();

        EXPECT_GE (layer.mBrushSize, 0.25f);
        EXPECT_LE (layer.mBrushSize, 0.6f);
        EXPECT_GE (layer.brushThickness, 0.5f);
        EXPECT_LE (layer.brushThickness, 1.0f);
        EXPECT_GE (layer.mVariation, 0.25f);
        EXPECT_LE (layer.mVariation, 0.6f);
        EXPECT_GE (layer.seed, 0.0f);
        EXPECT_LE (layer.seed, 100.0f);
        EXPECT_EQ (layer.brushStyle, 2);
        EXPECT_FLOAT_EQ (layer.strokeColorShift, 0.4f);
    }

    layer.setOpacity (0.3f);
    layer.resetToDefaults();
    expectDefaults ("reset");
}

TEST (PastelEffect, RegisteredByClassName)
{
    // Registration comes first so that the class can be found by its name. The cast gives null
    // both for a missing layer and for one of another class, and the ASSERT stops before it is
    // dereferenced.
    registerLayerKinds();
    std::unique_ptr<Layer> layer (createLayerByClassName ("PastelEffect"));
    ASSERT_NE (dynamic_cast<PastelEffect*> (layer.get()), nullptr);
    EXPECT_EQ (getClassNameOf (*layer), "PastelEffect");

    std::unique_ptr<Layer> copy (layer->createInstance());
    EXPECT_NE (dynamic_cast<PastelEffect*> (copy.get()), nullptr);
}

TEST (PastelEffect, SettingsRoundTripAndMissingKeysReadAsZero)
{
    // Each value differs from its default, so a field that was not saved or not loaded would show.
    PastelEffect saved;
    saved.seed = 42.5f;
    saved.mBrushSize = 0.3f;
    saved.brushThickness = 0.9f;
    saved.brushStyle = 2;
    saved.mVariation = 0.4f;
    saved.strokeColorShift = 0.7f;

    SxPropertySet dictionary;
    saved.saveState (dictionary, LayerStateOptions());
    EXPECT_EQ (dictionary.getValue ("brushStyle"), "2");
    EXPECT_EQ (dictionary.getValue ("seed"), "42.5");

    PastelEffect loaded;
    loaded.loadState (dictionary, LayerStateOptions());
    EXPECT_FLOAT_EQ (loaded.seed, 42.5f);
    EXPECT_FLOAT_EQ (loaded.mBrushSize, 0.3f);
    EXPECT_FLOAT_EQ (loaded.brushThickness, 0.9f);
    EXPECT_EQ (loaded.brushStyle, 2);
    EXPECT_FLOAT_EQ (loaded.mVariation, 0.4f);
    EXPECT_FLOAT_EQ (loaded.strokeColorShift, 0.7f);

    // A dictionary without the pastel keys: every one reads as 0.
    loaded.loadState (SxPropertySet(), LayerStateOptions());
    // The layer held other values before, so this shows that a missing key overwrites the field
    // with 0 instead of keeping it or falling back to the default, such as 0.25 for the brush
    // size.
    EXPECT_FLOAT_EQ (loaded.seed, 0.0f);
    EXPECT_FLOAT_EQ (loaded.mBrushSize, 0.0f);
    EXPECT_FLOAT_EQ (loaded.brushThickness, 0.0f);
    EXPECT_EQ (loaded.brushStyle, 0);
    EXPECT_FLOAT_EQ (loaded.mVariation, 0.0f);
    EXPECT_FLOAT_EQ (loaded.strokeColorShift, 0.0f);
}

// A finite number beyond the control goes to the nearer limit, as 1e9 becomes 100 for the seed,
// while 12abc, nan and inf give 0. Surrounding blanks are accepted. 1e300 is too large for a float
// yet still counts as a number, so it gives the upper limit, 1.
TEST (PastelEffect, StoredValuesAreLimitedToTheirControls)
{
    // Values from files drive the grid's size: out of range they are limited
    // to the slider, unreadable or not finite they read as missing (0).
    const struct { const char* key; const char* text; float expected; } cases[] = {
        { "seed",             "1e9",   100.0f },
        { "seed",             "-4",    0.0f },
        { "seed",             "nan",   0.0f },
        { "seed",             "12abc", 0.0f },
        { "mBrushSize",       "-3",    0.0f },
        { "mBrushSize",       "inf",   0.0f },
        { "mBrushSize",       "7",     1.0f },
        { "brushThickness",   " 0.5 ", 0.5f },
        { "brushThickness",   "1e300", 1.0f },
        { "mVariation",       "-inf",  0.0f },
        { "strokeColorShift", "2",     1.0f },
    };

    for (const auto& c : cases)
    {
        SxPropertySet dictionary;
        dictionary.setString (c.key, c.text);
        PastelEffect layer;
        layer.loadState (dictionary, LayerStateOptions());

        const float value = juce::String (c.key) == "seed" ? layer.seed
                          : juce::String (c.key) == "mBrushSize" ? layer.mBrushSize
                          : juce::String (c.key) == "brushThickness" ? layer.brushThickness
                          : juce::String (c.key) == "mVariation" ? layer.mVariation
                          : layer.strokeColorShift;
        EXPECT_FLOAT_EQ (value, c.expected) << c.key << " = " << c.text;
    }

    // The style selects a case by whole number, so a fraction, a word or a number beyond int is
    // not rounded or limited but read as 0.
    for (const char* text : { "2.5", "x", "1e12" })
    {
        SxPropertySet dictionary;
        dictionary.setString ("brushStyle", text);
        PastelEffect layer;
        layer.loadState (dictionary, LayerStateOptions());
        EXPECT_EQ (layer.brushStyle, 0) << text;
    }
}

TEST (PastelEffect, Hooks)
{
    PastelEffect layer;
    layer.brushThickness = 0.5f;
    EXPECT_FLOAT_EQ (layer.getStrokeDensity(), 1.0f);
    EXPECT_FLOAT_EQ (layer.getStrokeLengthFactor(), 1.0f);

    // One draw r: r x (x x 0.85) + 0.15.
    const float r = strokeSequence (9, 1)[0];
    // The pressure must take exactly one draw, so the number drawn next has to be the second of
    // the sequence. For 0.95 the result is r x 0.8075 + 0.15, which keeps it from falling below
    // 0.15.
    setStrokeSeed (9);
    EXPECT_FLOAT_EQ (layer.getStrokePressure (0.95f), r * (0.95f * 0.85f) + 0.15f);
    const float next = nextStrokeRandom();
    EXPECT_EQ (next, strokeSequence (9, 2)[1]);

    // Both scales are passed by reference: the paper scale comes back as 0.25, the pressure scale
    // as it went in.
    float paperScale = 0.5f, pressureScale = 0.9f;
    AlphaPtr paper (layer.createStrokePaper (paperScale, pressureScale));
    EXPECT_FLOAT_EQ (paperScale, 0.25f);
    EXPECT_FLOAT_EQ (pressureScale, 0.9f);
    ASSERT_NE (paper, nullptr);
    EXPECT_TRUE (paper->hasPixels());
}

TEST (PastelEffect, StampStylesPickDensitySizeAndOpacity)
{
    // These are the factors each style applies. Density starts at 2 below, so the check tells
    // multiplying from overwriting: style 1 must give 2 x 1.15 = 2.3.
    const struct { int style; float density, size, opacity; } cases[] = {
        { 0, 1.0f,  1.0f,  1.0f },
        { 1, 1.15f, 0.85f, 1.0f },
        { 2, 1.5f,  0.7f,  0.65f },
    };

    PastelEffect layer;
    RgbaPtr fullAtlas;

    for (const auto& c : cases)
    {
        layer.brushStyle = c.style;
        float density = 2.0f, size = 1.0f, opacity = 1.0f, scale = 1.0f;
        juce::String description;
        LayerRenderContext context;
        RgbaPtr atlas (layer.createStrokeAtlas (density, size, opacity, description, context, scale));

        ASSERT_NE (atlas, nullptr) << c.style;
        EXPECT_FLOAT_EQ (density, 2.0f * c.density) << c.style;
        EXPECT_FLOAT_EQ (size, c.size) << c.style;
        EXPECT_FLOAT_EQ (opacity, c.opacity) << c.style;
        EXPECT_FLOAT_EQ (scale, 1.0f) << c.style;
        EXPECT_TRUE (description.isNotEmpty()) << c.style;
        // Keeps the atlas of the last style, 2, which the layer still has when the preview is
        // made, so the widths compared below belong to the same style.
        fullAtlas = std::move (atlas);
    }

    // A preview takes the quarter-size atlas with the full-size description.
    float density = 1.0f, size = 1.0f, opacity = 1.0f, scale = 1.0f;
    juce::String description, previewDescription;
    LayerRenderContext context;
    const RgbaPtr full (layer.createStrokeAtlas (density, size, opacity, description, context, scale));
    context.preview = true;
    RgbaPtr small (layer.createStrokeAtlas (density, size, opacity, previewDescription, context, scale));
    ASSERT_NE (small, nullptr);
    EXPECT_FLOAT_EQ (scale, 0.25f);
    EXPECT_EQ (previewDescription, description);
    EXPECT_LT (small->width, fullAtlas->width);

    // Styles outside 0 to 2 give no atlas, and the description passed in must stay untouched.
    for (int style : { -1, 3, 99 })
    {
        layer.brushStyle = style;
        juce::String untouched ("before");
        EXPECT_EQ (RgbaPtr (layer.createStrokeAtlas (density, size, opacity, untouched, context, scale)), nullptr) << style;
        EXPECT_EQ (untouched, "before");
    }
}

//==============================================================================
TEST (PastelStamps, GridCount)
{
    // int (size / cell x (0.25 o + 1.2) x density), at least 1; none when it
    // cannot be sized.
    EXPECT_EQ (pastel::gridCount (100.0f, 10.0f, 0.0f, 1.0f), 12);
    // 10 cells x (0.25 x 0.8 + 1.2) x 1.5 = 10 x 1.4 x 1.5 = 21.
    EXPECT_EQ (pastel::gridCount (100.0f, 10.0f, 0.8f, 1.5f), 21);
    EXPECT_EQ (pastel::gridCount (1.0f, 50000.0f, 0.0f, 1.0f), 1);
    EXPECT_EQ (pastel::gridCount (100.0f, 0.0f, 0.0f, 1.0f), 0);
    EXPECT_EQ (pastel::gridCount (100.0f, std::nanf (""), 0.0f, 1.0f), 0);
    // The product is about 1.2e12, more than an int can hold. Such a count is refused as 0 instead
    // of being converted, like the zero cell and the nan above.
    EXPECT_EQ (pastel::gridCount (1.0e9f, 1.0e-3f, 0.0f, 1.0f), 0);
}

TEST (PastelStamps, GridDrawsInItsOrderAndTheSeedFixesIt)
{
    SpriteSheet sheet;
    loadTwoFrameSheet (sheet);
    const auto settings = smallGridSettings();

    setStrokeSeed (3);
    const auto grid = pastel::buildStampGrid (sheet, settings);
    const float afterGrid = nextStrokeRandom();
    ASSERT_EQ (grid.cols, 5);
    ASSERT_EQ (grid.rows, 3);
    ASSERT_EQ (grid.sprites.size(), 24u);

    // Two draws for the paper offset, then a, b, frame, variation and texture
    // strength for each stamp, rows outer.
    const auto r = strokeSequence (3, 2 + 24 * 5 + 1);
    EXPECT_FLOAT_EQ (grid.paperOffset[0], r[0] * 40.0f);
    EXPECT_FLOAT_EQ (grid.paperOffset[1], r[1] * 30.0f);

    // The first stamp, one from the middle and the last. Stamp 8 is row 1, column 2, and its five
    // numbers start at 2 + 5 x 8 = 42.
    for (int k : { 0, 8, 23 })
    {
        const auto& sprite = *grid.sprites[(size_t) k];
        const int row = k / 6, col = k % 6;
        const float* d = &r[(size_t) (2 + 5 * k)];

        // A draw below 0.5 picks the first of the two frames. The variation is at most 0.2 x 0.5 =
        // 0.1, so a stamp grows by up to a tenth and does not shrink.
        const int frame = d[2] < 0.5f ? 0 : 1;
        const float v = d[3] * 0.2f * 0.5f;
        const float fw = frame == 0 ? 10.0f : 10.0f;   // a bar keeps the width asked for
        const float fh = frame == 0 ? 10.0f : 5.0f;
        // A stamp moves up to 5 either way from its grid point, and the sum is truncated towards
        // zero: in column 2, a draw of 0.73 gives 7.3 - 5 + 16 = 18.3, so 18. The size variation
        // leaves this centre where it is.
        const int x = (int) (d[0] * 10.0f - 5.0f + (float) (int) ((float) col * 8.0f));
        const int y = (int) (d[1] * 10.0f - 5.0f + (float) (int) ((float) row * 10.0f));

        EXPECT_EQ (sprite.frameIndex, frame) << k;
        EXPECT_FLOAT_EQ (sprite.size[0], fw * (1.0f + v)) << k;
        EXPECT_FLOAT_EQ (sprite.size[1], fh * (1.0f + v)) << k;
        EXPECT_FLOAT_EQ (sprite.position[0] + sprite.size[0] / 2.0f, (float) x) << k;
        EXPECT_FLOAT_EQ (sprite.position[1] + sprite.size[1] / 2.0f, (float) y) << k;
        // The opacity of 0.4 in the settings acts here and in the grid count: the strength lies
        // between 0.15 and 0.34 + 0.15 = 0.49, while the sprite's own opacity stays 1.
        EXPECT_FLOAT_EQ (sprite.textureStrength, d[4] * (0.4f * 0.85f) + 0.15f) << k;
        EXPECT_FLOAT_EQ (sprite.opacity, 1.0f) << k;
    }

    // Nothing more was drawn, and the same seed gives the same grid.
    EXPECT_EQ (afterGrid, r.back());

    setStrokeSeed (3);
    const auto again = pastel::buildStampGrid (sheet, settings);

    for (size_t k = 0; k < grid.sprites.size(); ++k)
    {
        EXPECT_EQ (again.sprites[k]->frameIndex, grid.sprites[k]->frameIndex);
        EXPECT_EQ (again.sprites[k]->position[0], grid.sprites[k]->position[0]);
        EXPECT_EQ (again.sprites[k]->position[1], grid.sprites[k]->position[1]);
    }
}

TEST (PastelStamps, ColourAndTurnComeFromUnderTheStampCentre)
{
    SpriteSheet sheet;
    loadTwoFrameSheet (sheet);
    auto settings = smallGridSettings();

    // Colours at a tenth of the stroke image: column c is grey 60 c + 10.
    RgbaPtr colours (new SxImageRgbaBytes (4, 3));

    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            colours->setPixel (packed::make (255, (uint8_t) (60 * x + 10), (uint8_t) (60 * x + 10), (uint8_t) (60 * x + 10)), x, y);

    // Directions at a quarter: angle 0 on the left half, a quarter turn on the right.
    RgbaPtr directions (new SxImageRgbaBytes (10, 8));

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            directions->setPixel (x < 5 ? packed::make (0, 255, 0, 0) : packed::make (0, 128, 255, 128), x, y);

    settings.colours = colours.get();
    settings.colourRatio = 0.1f;
    settings.directions = directions.get();
    settings.directionRatioX = 0.25f;
    settings.directionRatioY = 0.25f;

    setStrokeSeed (11);
    const auto grid = pastel::buildStampGrid (sheet, settings);
    ASSERT_EQ (grid.sprites.size(), 24u);

    for (const auto& sprite : grid.sprites)
    {
        const int x = (int) std::lround (sprite->position[0] + sprite->size[0] / 2.0f);
        // Stamps may be centred outside the image and then take the nearest edge pixel: x = 44
        // would be column 4 and is limited to 3, and a negative x reads column 0.
        const int column = juce::jlimit (0, 3, x < 0 ? 0 : x / 10);
        const float grey = (float) (60 * column + 10);
        const bool right = juce::jlimit (0, 39, x) >= 20;

        EXPECT_EQ (sprite->color, packed::make (255, (uint8_t) grey, (uint8_t) grey, (uint8_t) grey)) << x;
        EXPECT_NEAR (sprite->options[0], grey / 255.0f, 1.0e-5f) << x;
        // The stamp lies a quarter turn from the direction read under it, so the left half gives a
        // quarter turn and the right half a half turn.
        EXPECT_NEAR (sprite->rotation, (float) ((right ? quarterTurn : 0.0) + quarterTurn), 1.0e-5f) << x;
    }
}

TEST (PastelStamps, ColourShiftDrawsOneMoreNumberPerStamp)
{
    SpriteSheet sheet;
    loadTwoFrameSheet (sheet);
    auto settings = smallGridSettings();
    RgbaPtr colours (new SxImageRgbaBytes (4, 3));
    colours->fill (packed::make (255, 200, 60, 30));
    settings.colours = colours.get();
    settings.colourRatio = 0.1f;

    setStrokeSeed (4);
    const auto plain = pastel::buildStampGrid (sheet, settings);
    const float afterPlain = nextStrokeRandom();

    settings.colorShift = 0.5f;
    setStrokeSeed (4);
    const auto shifted = pastel::buildStampGrid (sheet, settings);
    const float afterShifted = nextStrokeRandom();

    // 24 stamps take 6 draws instead of 5, after the 2 for the paper offset. The extra number at
    // the end is the one taken after the grid.
    const auto r = strokeSequence (4, 2 + 24 * 6 + 1);
    EXPECT_EQ (afterShifted, r.back());
    EXPECT_EQ (afterPlain, strokeSequence (4, 2 + 24 * 5 + 1).back());

    // The second stamp starts one draw later, so the layout moves on.
    const float* d = &r[2 + 6];
    // With six draws per stamp, the second one starts at index 8; without the shift it would be 7.
    // The 8.0 added here is the grid position of column 1.
    const int x = (int) (d[0] * 10.0f - 5.0f + 8.0f);
    EXPECT_FLOAT_EQ (shifted.sprites[1]->position[0] + shifted.sprites[1]->size[0] / 2.0f, (float) x);

    // The first stamp's hue moves by its sixth draw; its brightness option is
    // the unshifted colour's.
    uint8_t pixel[4] = { 255, 200, 60, 30 };
    // The draw is centred on 0 and scaled by the shift, so a shift of 0.5 moves the hue by -0.25
    // to 0.25. The pixel's bytes are in the order alpha, red, green, blue.
    shiftPixelHue (pixel, (r[2 + 5] - 0.5f) * 0.5f);
    EXPECT_EQ (shifted.sprites[0]->color, packed::make (pixel[0], pixel[1], pixel[2], pixel[3]));
    EXPECT_FLOAT_EQ (shifted.sprites[0]->options[0], plain.sprites[0]->options[0]);
    EXPECT_EQ (plain.sprites[0]->color, packed::make (255, 200, 60, 30));
}

TEST (PastelStamps, AGridMadeOverSeveralThreadsIsTheGridMadeOnOne)
{
    // Large enough to be split into bands of rows: every stamp must come out
    // as one thread makes it, band edges included, colour shift and all.
    SpriteSheet sheet;
    loadTwoFrameSheet (sheet);
    auto settings = smallGridSettings();
    settings.width = 900.0f;
    settings.height = 500.0f;
    // Cells of 4 give int (225 x 1.3) = 292 columns and int (125 x 1.3) = 162 rows, so 293 x 163 =
    // 47759 stamps.
    settings.cellSize = 4.0f;
    settings.colorShift = 0.3f;

    RgbaPtr colours (new SxImageRgbaBytes (300, 167));
    RgbaPtr directions (new SxImageRgbaBytes (600, 333));

    for (int y = 0; y < directions->height; ++y)
        for (int x = 0; x < directions->width; ++x)
        {
            // The casts wrap at 256, which gives patterns that change from pixel to pixel, so a
            // stamp that read the wrong place would be likely to differ.
            directions->setPixel (packed::make ((uint8_t) (x * 7), (uint8_t) (y * 3), (uint8_t) (x + y), (uint8_t) (x * y)), x, y);

            if (x < colours->width && y < colours->height)
                colours->setPixel (packed::make (255, (uint8_t) (x * 5), (uint8_t) (y * 11), (uint8_t) (x ^ y)), x, y);
        }

    settings.colours = colours.get();
    settings.colourRatio = 1.0f / 3.0f;
    settings.directions = directions.get();
    settings.directionRatioX = settings.directionRatioY = 600.0f / 900.0f;

    // The thread limit outlasts the call, so it is put back to 0 before returning; left at 1, it
    // would hold later builds to one thread. The seed is set anew so that both builds draw the
    // same numbers.
    const auto build = [&] (int threads)
    {
        setParallelRowsThreadLimit (threads);
        setStrokeSeed (21);
        auto grid = pastel::buildStampGrid (sheet, settings);
        setParallelRowsThreadLimit (0);
        return grid;
    };

    const auto one = build (1);
    const auto several = build (0);
    ASSERT_GT (one.sprites.size(), 20000u);
    ASSERT_EQ (several.sprites.size(), one.sprites.size());

    for (size_t k = 0; k < one.sprites.size(); ++k)
        ASSERT_TRUE (sameSprite (*one.sprites[k], *several.sprites[k])) << k;
}

TEST (PastelStamps, AThinLineGetsStrokesOverTheStampsWhichStayAsTheyWere)
{
    // The photo: light grey with a dark line one pixel wide down column 30;
    // the stamps' blocked-in colours have lost it.
    SxImageRgbaBytes photo (60, 60), blocked (60, 60);
    photo.fill (packed::make (255, 200, 200, 200));
    blocked.fill (packed::make (255, 200, 200, 200));
    for (int y = 0; y < 60; ++y)
        photo.setPixel (packed::make (255, 60, 60, 60), 30, y);

    SpriteSheet sheet;
    loadTwoFrameSheet (sheet);
    auto settings = smallGridSettings();
    settings.width = settings.height = 60.0f;
    settings.colours = &blocked;

    // The settings are captured by reference, so the second call sees the lines set in between.
    // The closing draw comes after the line strokes are added, so a number used by them would
    // change it.
    const auto build = [&]
    {
        setStrokeSeed (5);
        auto grid = pastel::buildStampGrid (sheet, settings);
        pastel::addThinLineStrokes (grid, sheet, settings);
        return std::make_pair (std::move (grid), nextStrokeRandom());
    };

    const auto [plain, afterPlain] = build();
    const ThinLines lines (photo, 3);
    settings.lines = &lines;
    settings.lineColours = &photo;
    const auto [withLines, afterLines] = build();

    EXPECT_EQ (afterLines, afterPlain) << "the strokes take no draws";
    ASSERT_GT (withLines.sprites.size(), plain.sprites.size());

    for (size_t k = 0; k < plain.sprites.size(); ++k)
        ASSERT_TRUE (sameSprite (*plain.sprites[k], *withLines.sprites[k])) << k;

    // No map: the strokes lie at a quarter turn, down the line, in its colour.
    for (size_t k = plain.sprites.size(); k < withLines.sprites.size(); ++k)
    {
        // The long side is size[0], so with a quarter turn the stroke runs down the image, and its
        // centre must fall on the line's column, 30.
        const auto& sprite = *withLines.sprites[k];
        EXPECT_EQ ((int) std::lround (sprite.position[0] + sprite.size[0] * 0.5f), 30);
        EXPECT_FLOAT_EQ (sprite.rotation, 1.5707964f);
        EXPECT_EQ (sprite.color, packed::make (255, 60, 60, 60));
        EXPECT_LT (sprite.size[1], sprite.size[0]);
    }
}

TEST (PastelStamps, NoFramesMeansNoStampsAndNoDraws)
{
    SpriteSheet empty;
    const auto settings = smallGridSettings();

    // The build must return before the two draws for the paper offset, so the next number is still
    // the first of seed 8.
    setStrokeSeed (8);
    const auto grid = pastel::buildStampGrid (empty, settings);
    EXPECT_TRUE (grid.sprites.empty());
    const float next = nextStrokeRandom();
    EXPECT_EQ (next, strokeSequence (8, 1)[0]);
}

TEST (PastelStamps, PublishedPaper)
{
    const struct { const char* style; const char* depth; const char* scale; int s; float d, k; } cases[] = {
        { nullptr, nullptr, nullptr, 0, 0.0f, 0.0f },   // a stack without a Paper layer
        { "4", "0.35", "0.75", 4, 0.35f, 0.75f },
        { "2", "nan", "inf", 2, 0.0f, 0.0f },
        { "1", "-2", "9", 1, 0.0f, 1.0f },
    };

    // The values are stored as text. nan and inf read as 0, while -2 and 9 are limited to 0 and 1;
    // with none of the keys set, style, depth and scale come out as 0.
    for (const auto& c : cases)
    {
        SxPropertySet settings;

        if (c.style != nullptr)
        {
            settings.setString ("canvasStyle", c.style);
            settings.setString ("canvasDepth", c.depth);
            settings.setString ("canvasScale", c.scale);
        }

        const auto paper = pastel::readPublishedPaper (settings);
        EXPECT_EQ (paper.style, c.s);
        EXPECT_FLOAT_EQ (paper.depth, c.d);
        EXPECT_FLOAT_EQ (paper.scale, c.k);
    }

    pastel::ReliefStyle style;
    // The style is filled through the second argument, so its fields are read after the call has
    // returned true. Numbers outside the known styles, such as 5 and -1, are refused.
    ASSERT_TRUE (pastel::getReliefStyle (4, style));
    EXPECT_STREQ (style.grainName, "Canvas_Small_t");
    EXPECT_TRUE (style.invertGrain);
    EXPECT_FALSE (pastel::getReliefStyle (5, style));
    EXPECT_FALSE (pastel::getReliefStyle (-1, style));
}
