#include <gtest/gtest.h>
#include "StrokeMediaTestSupport.h"
#include "layers/conte/ConteEffect.h"
#include "layers/conte/ConteEffectGrid.h"
#include "layers/LayerKinds.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/LayerStateOptions.h"
#include "platform/PaperGrainTiling.h"
#include "foundation/PlatformHelpers.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "platform/SxResourcePack.h"
#include "gpu/SpriteSheet.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// The conte layer's settings, palette, hooks, shade-area mask and stroke
// grids; none of it needs the GPU.
namespace
{
    constexpr double pi = 3.14159265358979323846;

    const PackedColor white = packed::make (255, 255, 255, 255);

    // One 10 x 10 frame.
    void loadOneFrameSheet (SpriteSheet& sheet)
    {
        SxPropertySet description;
        description.setInt ("count", 1);
        description.setString ("1_name", "square");
        description.setInt ("1_x", 0);
        description.setInt ("1_y", 0);
        description.setInt ("1_width", 10);
        description.setInt ("1_height", 10);
        sheet.loadSpriteSheet (new SxImageRgbaBytes (10, 10), description, 1.0f);
    }

    // 40 x 40 strokes of 10, P = 0, g = 1. A mask at the stroke image's size
    // (ratio 1) that shows the left half only.
    struct GridFixture
    {
        GridFixture()
        {
            loadOneFrameSheet (sheet);
            mask.reset (new SxImageAlphaByte (40, 40));
            colours.reset (new SxImageRgbaBytes (40, 40));
            colours->fill (packed::make (255, 128, 128, 128));

            for (int y = 0; y < 40; ++y)
                std::memset (mask->getRow (y), 255, 20);

            settings.width = 40.0f;
            settings.height = 40.0f;
            settings.strokeSize = 10.0f;
            settings.pressure = 0.0f;
            settings.density = 1.0f;
            settings.variation = 0.3f;
            settings.seed = 6;
            settings.colour = packed::make (255, 61, 43, 31);
            settings.mask = mask.get();
            settings.colours = colours.get();
        }

        // A side x side stroke image whose mask shows every stroke.
        void showEverywhere (int side)
        {
            mask.reset (new SxImageAlphaByte (side, side));
            colours.reset (new SxImageRgbaBytes (side, side));

            for (int y = 0; y < side; ++y)
                std::memset (mask->getRow (y), 255, (size_t) side);

            settings.width = settings.height = (float) side;
            settings.mask = mask.get();
            settings.colours = colours.get();
        }

        SpriteSheet sheet;
        AlphaPtr mask;
        RgbaPtr colours;
        contegrid::Settings settings;
    };

    float centreX (const Sprite& sprite) { return sprite.position[0] + sprite.size[0] * 0.5f; }
}

//==============================================================================
TEST (ConteEffect, NewLayerResetAndRandomise)
{
    ConteEffect layer;
    EXPECT_EQ (layer.getDisplayName(), "Conte");
    EXPECT_TRUE (layer.hasSmudgeMask());
    EXPECT_EQ (layer.color, white);
    EXPECT_EQ (layer.currentSegmentColor, 0);
    EXPECT_EQ (layer.shadeArea, ConteEffect::highlights);
    EXPECT_FLOAT_EQ (layer.blendArea, 0.25f);
    EXPECT_EQ (layer.drawType, 0);
    EXPECT_EQ (layer.shadeStyle, 0);
    EXPECT_FLOAT_EQ (layer.mBrushSize, 0.25f);
    EXPECT_FLOAT_EQ (layer.bristleStrength, 0.35f);

    // Reset keeps Texture Size, Blend and the custom colour.
    const auto custom = packed::make (255, 1, 2, 3);
    layer.color = custom;
    layer.currentSegmentColor = 5;
    layer.shadeArea = ConteEffect::shadows;
    layer.drawType = 1;
    layer.blendArea = 0.7f;
    layer.mBrushSize = 0.9f;
    layer.resetToDefaults();
    EXPECT_EQ (layer.currentSegmentColor, 0);
    EXPECT_EQ (layer.shadeArea, ConteEffect::highlights);
    EXPECT_EQ (layer.drawType, 1);
    EXPECT_FLOAT_EQ (layer.blendArea, 0.7f);
    EXPECT_EQ (layer.color, custom);
    EXPECT_FLOAT_EQ (layer.mBrushSize, 0.25f);

    // Randomise picks one of the first four palette colours with its band and
    // leaves the shade style, its direction and Texture Size alone.
    layer.shadeStyle = 3;
    layer.shadeDirection = 1.25f;
    bool seen[ConteEffect::numPaletteColours] = {};

    for (int i = 0; i < 300; ++i)
    {
        layer.randomizeSettings();
        ASSERT_GE (layer.currentSegmentColor, 0);
        ASSERT_LE (layer.currentSegmentColor, 3);
        seen[layer.currentSegmentColor] = true;
        EXPECT_EQ (layer.color, ConteEffect::getPaletteColour (layer.currentSegmentColor));
        EXPECT_EQ (layer.shadeArea, ConteEffect::getPaletteShadeArea (layer.currentSegmentColor));
        EXPECT_GE (layer.blendArea, 0.4f);
        EXPECT_LE (layer.blendArea, 0.65f);
        EXPECT_EQ (layer.shadeStyle, 3);
        EXPECT_FLOAT_EQ (layer.shadeDirection, 1.25f);
        EXPECT_EQ (layer.drawType, 1);
    }

    EXPECT_TRUE (seen[0] && seen[1] && seen[2] && seen[3]);
}

TEST (ConteEffect, RegisteredByClassName)
{
    registerLayerKinds();
    std::unique_ptr<Layer> layer (createLayerByClassName ("ConteEffect"));
    ASSERT_NE (dynamic_cast<ConteEffect*> (layer.get()), nullptr);
    EXPECT_EQ (getClassNameOf (*layer), "ConteEffect");
}

TEST (ConteEffect, SettingsRoundTripAndMissingKeys)
{
    ConteEffect saved;
    saved.color = packed::make (200, 10, 20, 30);
    saved.currentSegmentColor = 5;
    saved.shadeArea = ConteEffect::midTones;
    saved.blendArea = 0.6f;
    saved.shadeStyle = 2;
    saved.shadeDirection = 0.5f;
    saved.drawType = 1;

    SxPropertySet dictionary;
    saved.saveState (dictionary, LayerStateOptions());
    EXPECT_EQ (dictionary.getValue ("color.red"), "10");
    EXPECT_EQ (dictionary.getValue ("color.alpha"), "200");
    EXPECT_EQ (dictionary.getValue ("currentSegmentColor"), "5");
    EXPECT_EQ (dictionary.getValue ("blendArea"), "0.6");
    EXPECT_EQ (dictionary.getValue ("shadeStyle"), "2");

    ConteEffect loaded;
    loaded.loadState (dictionary, LayerStateOptions());
    EXPECT_EQ (loaded.color, saved.color);
    EXPECT_EQ (loaded.currentSegmentColor, 5);
    EXPECT_EQ (loaded.shadeArea, ConteEffect::midTones);
    EXPECT_FLOAT_EQ (loaded.blendArea, 0.6f);
    EXPECT_EQ (loaded.shadeStyle, 2);
    EXPECT_FLOAT_EQ (loaded.shadeDirection, 0.5f);
    EXPECT_EQ (loaded.drawType, 1);

    // Without the conte keys: white strokes (segment 0), band Shadows, Blend
    // 0 and a custom colour of 0, 0, 0 with alpha 0.
    loaded.loadState (SxPropertySet(), LayerStateOptions());
    EXPECT_EQ (loaded.currentSegmentColor, 0);
    EXPECT_EQ (loaded.getStrokeColour(), white);
    EXPECT_EQ (loaded.shadeArea, ConteEffect::shadows);
    EXPECT_FLOAT_EQ (loaded.blendArea, 0.0f);
    EXPECT_EQ (loaded.color, packed::make (0, 0, 0, 0));
}

TEST (ConteEffect, StoredValuesAreLimitedToTheirControls)
{
    const struct { const char* key; const char* text; } cases[] = {
        { "currentSegmentColor", "9" }, { "currentSegmentColor", "-2" },
        { "shadeArea", "7" }, { "shadeArea", "-1" },
        { "blendArea", "3" }, { "blendArea", "nan" }, { "blendArea", "-inf" },
        { "color.red", "300" }, { "color.green", "-5" },
        { "shadeStyle", "9" }, { "shadeStyle", "-3" }, { "drawType", "5" },
    };

    for (const auto& c : cases)
    {
        SxPropertySet dictionary;
        dictionary.setString (c.key, c.text);
        ConteEffect layer;
        layer.loadState (dictionary, LayerStateOptions());

        EXPECT_GE (layer.currentSegmentColor, 0) << c.key << " = " << c.text;
        EXPECT_LE (layer.currentSegmentColor, 5) << c.key << " = " << c.text;
        EXPECT_GE (layer.shadeArea, 0) << c.key << " = " << c.text;
        EXPECT_LE (layer.shadeArea, 2) << c.key << " = " << c.text;
        EXPECT_TRUE (layer.blendArea >= 0.0f && layer.blendArea <= 1.0f) << c.key << " = " << c.text;
        EXPECT_GE (layer.shadeStyle, 0) << c.key << " = " << c.text;
        EXPECT_LE (layer.shadeStyle, 4) << c.key << " = " << c.text;
        EXPECT_GE (layer.drawType, 0) << c.key << " = " << c.text;
        EXPECT_LE (layer.drawType, 1) << c.key << " = " << c.text;
    }

    SxPropertySet dictionary;
    dictionary.setString ("color.red", "300");
    dictionary.setString ("color.green", "-5");
    dictionary.setString ("blendArea", "3");
    ConteEffect layer;
    layer.loadState (dictionary, LayerStateOptions());
    EXPECT_EQ (packed::red (layer.color), 255);
    EXPECT_EQ (packed::green (layer.color), 0);
    EXPECT_FLOAT_EQ (layer.blendArea, 1.0f);
}

TEST (ConteEffect, ShadeStylesPickAtlasDensityAndSize)
{
    const struct { int style; const char* image; float size; float density; } cases[] = {
        { 0, "charcoal_brushes",           1.0f, 0.5f * 0.8f + 0.4f },
        { 1, "charcoal_diaganol_brushes",  1.0f, 0.5f * 0.5f + 1.0f },
        { 2, "charcoal_diaganol_brushes",  1.0f, 0.5f * 0.5f + 1.0f },
        // Drawn whole, not half: a grid a square root of two sparser.
        { 3, "charcoal_scumble_1_brushes", 2.0f, (0.5f * 0.5f + 1.4f) * 0.7071f },
        { 4, "charcoal_scumble_2_brushes", 1.5f, (0.5f * 0.55f + 2.1f) * 0.7071f },
    };

    ConteEffect layer;
    layer.brushThickness = 0.5f;

    for (int drawType : { 0, 1 })
    {
        layer.drawType = drawType;

        for (const auto& c : cases)
        {
            layer.shadeStyle = c.style;
            EXPECT_FLOAT_EQ (layer.getStrokeDensity(), c.density) << c.style;

            float density = 3.0f, size = 1.0f, pressure = 1.0f, scale = 1.0f;
            juce::String description;
            LayerRenderContext context;
            RgbaPtr atlas (layer.createStrokeAtlas (density, size, pressure, description, context, scale));
            RgbaPtr expected (loadResourceRgba ("Charcoal", c.image));

            ASSERT_NE (atlas, nullptr) << c.style;
            ASSERT_NE (expected, nullptr) << c.image;
            EXPECT_EQ (atlas->width, expected->width) << c.style;
            EXPECT_EQ (atlas->height, expected->height) << c.style;
            EXPECT_EQ (0, std::memcmp (atlas->pixels, expected->pixels, atlas->getNumBytes())) << c.style;
            EXPECT_FLOAT_EQ (size, c.size) << c.style;
            EXPECT_FLOAT_EQ (density, 3.0f) << c.style;
            EXPECT_FLOAT_EQ (pressure, drawType == 1 ? 0.85f : 1.0f) << c.style;
            EXPECT_FLOAT_EQ (scale, 1.0f) << c.style;

            context.preview = true;
            RgbaPtr small (layer.createStrokeAtlas (density, size, pressure, description, context, scale));
            ASSERT_NE (small, nullptr) << c.style;
            EXPECT_FLOAT_EQ (scale, 0.25f) << c.style;
            EXPECT_LT (small->width, atlas->width) << c.style;
        }
    }

    // Texture Size picks the paper; the pressure scale is 0.85 for both.
    for (int drawType : { 0, 1 })
    {
        layer.drawType = drawType;
        float paperScale = 0.5f, pressureScale = 0.9f;
        AlphaPtr paper (layer.createStrokePaper (paperScale, pressureScale));
        const auto* expected = loadPaperGrainCached (drawType == 0 ? "Charcoal_Uneven_t" : "SketchPaper_t");

        ASSERT_NE (paper, nullptr);
        ASSERT_NE (expected, nullptr);
        EXPECT_FLOAT_EQ (paperScale, 0.25f);
        EXPECT_FLOAT_EQ (pressureScale, 0.85f);
        ASSERT_EQ (paper->getNumBytes(), expected->getNumBytes());
        EXPECT_EQ (0, std::memcmp (paper->pixels, expected->pixels, paper->getNumBytes())) << drawType;
    }
}

//==============================================================================
TEST (ConteGrid, ShadeAreaBands)
{
    // One row of greys across the band edges; no blur.
    const int greys[] = { 0, 74, 75, 99, 100, 154, 155, 174, 175, 254, 255 };
    const int count = (int) std::size (greys);
    RgbaPtr colours (new SxImageRgbaBytes (count, 1));

    for (int x = 0; x < count; ++x)
        colours->setPixel (packed::make (255, (uint8_t) greys[x], (uint8_t) greys[x], (uint8_t) greys[x]), x, 0);

    const struct { int band; std::vector<int> inside; } cases[] = {
        { ConteEffect::shadows,    { 0, 74 } },
        { ConteEffect::midTones,   { 100, 154 } },
        { ConteEffect::highlights, { 175, 254 } },   // pure white lies outside
        { 7,                       { 175, 254 } },
    };

    for (const auto& c : cases)
    {
        AlphaPtr mask (contegrid::buildShadeAreaMask (*colours, c.band, 0.0f));
        ASSERT_NE (mask, nullptr);

        for (int x = 0; x < count; ++x)
        {
            const bool inside = std::find (c.inside.begin(), c.inside.end(), greys[x]) != c.inside.end();
            EXPECT_EQ (mask->getRow (0)[x], inside ? 255 : 0) << "band " << c.band << ", grey " << greys[x];
        }
    }

    // The band is averaged by the grey of the three channels, in whole numbers.
    colours->setPixel (packed::make (255, 225, 0, 0), 0, 0);   // (225 + 0 + 0) / 3 = 75
    AlphaPtr mask (contegrid::buildShadeAreaMask (*colours, ConteEffect::shadows, 0.0f));
    EXPECT_EQ (mask->getRow (0)[0], 0);
}

TEST (ConteGrid, ASoftBandFadesInOverItsToneSoftness)
{
    // Greys 120 to 254 along a row: a smooth sky passing into the highlights.
    RgbaPtr colours (new SxImageRgbaBytes (136, 1));

    for (int x = 0; x < 136; ++x)
    {
        const auto g = (uint8_t) (119 + x);
        colours->setPixel (packed::make (255, g, g, g), x, 0);
    }

    const float w = 30.0f;
    AlphaPtr mask (contegrid::buildShadeAreaMask (*colours, ConteEffect::highlights, 0.0f, w));
    ASSERT_NE (mask, nullptr);
    const uint8_t* row = mask->getRow (0);
    auto at = [&] (int grey) { return (int) row[grey - 119]; };

    EXPECT_EQ (at (140), 0);                    // below the fade
    EXPECT_EQ (at (210), 255);                  // past it
    EXPECT_NEAR (at (175), 128 + 127 * 128 / 255, 12) << "halfway, lifted";

    for (int grey = 121; grey <= 254; ++grey)
        EXPECT_GE (at (grey), at (grey - 1)) << grey;

    // The softness grows with Blend.
    EXPECT_LT (contegrid::bandToneSoftness (0.0f), contegrid::bandToneSoftness (0.5f));
    EXPECT_LT (contegrid::bandToneSoftness (0.5f), contegrid::bandToneSoftness (1.0f));
    EXPECT_GT (contegrid::bandToneSoftness (0.0f), 0.0f);
}

TEST (ConteGrid, BlurredBandEdgeIsLifted)
{
    // A band edge blurred by a box three pixels wide: either side of the edge
    // the blur gives 255 x 2 / 3 = 170 and 255 / 3 = 85, which the lift takes
    // to 170 + 85 x 170 / 255 = 226 and 85 + 170 x 85 / 255 = 141.
    RgbaPtr colours (new SxImageRgbaBytes (12, 1));

    for (int x = 0; x < 12; ++x)
    {
        const uint8_t g = x < 6 ? 20 : 120;
        colours->setPixel (packed::make (255, g, g, g), x, 0);
    }

    AlphaPtr mask (contegrid::buildShadeAreaMask (*colours, ConteEffect::shadows, 1.0f));
    ASSERT_NE (mask, nullptr);
    EXPECT_EQ (mask->getRow (0)[2], 255);
    EXPECT_EQ (mask->getRow (0)[5], 226);
    EXPECT_EQ (mask->getRow (0)[6], 141);
    EXPECT_EQ (mask->getRow (0)[9], 0);
}

TEST (ConteGrid, FillDrawsFivePerStrokeAndShowsOnlyInsideTheBand)
{
    GridFixture f;
    RgbaPtr directions (new SxImageRgbaBytes (40, 40));
    directions->fill (packed::make (0, 128, 255, 128));   // a quarter turn everywhere
    const chalkgrid::DirectionMap map { directions.get(), 1.0f, 1.0f };

    const auto grid = contegrid::buildFillGrid (f.sheet, f.settings, map);
    const float after = nextStrokeRandom();

    // int (40 / 10 x 1 x 1) = 4 columns and rows: 5 x 5 strokes, 5 draws each
    // after the two of the paper offset, then one for each kept stroke (the shuffle).
    const auto r = strokeSequence (6, 2 + 25 * 5);
    EXPECT_FLOAT_EQ (grid.offset[0], r[0] * 40.0f);
    EXPECT_FLOAT_EQ (grid.offset[1], r[1] * 40.0f);

    int expectedKept = 0;

    for (int k = 0; k < 25; ++k)
    {
        const float* d = &r[(size_t) (2 + 5 * k)];
        const int x = (int) (d[0] * 10.0f - 5.0f + (float) (int) ((float) (k % 5) * 10.0f));
        expectedKept += x < 20 ? 1 : 0;
    }

    ASSERT_EQ ((int) grid.sprites.size(), expectedKept);
    ASSERT_GT (expectedKept, 0);
    EXPECT_EQ (after, strokeSequence (6, 2 + 25 * 5 + expectedKept + 1).back());

    for (const auto& sprite : grid.sprites)
    {
        EXPECT_LT (std::lround (centreX (*sprite)), 20);
        EXPECT_FLOAT_EQ (sprite->opacity, 1.0f);
        EXPECT_EQ (sprite->color, packed::make (255, 61, 43, 31));
        EXPECT_NEAR (sprite->options[0], 128.0f / 255.0f, 1.0e-5f);
        EXPECT_NEAR (sprite->rotation, (float) pi, 1.0e-5f);
        EXPECT_FLOAT_EQ (sprite->textureStrength, 0.15f);   // P = 0: no spread
    }
}

TEST (ConteGrid, HatchStylesAnglesAndSpacing)
{
    const float direction = 0.3f;
    const double crossing = 70.0 * pi / 180.0;
    // Ruled strokes are pressed hard; scribbles and scumbles lightly, at
    // half the mask's opacity (scumbles, laid over a worked tone, at less),
    // so that their turns gather into tone.
    const struct { int style; int cells; int drawsPerCell; double low, high; bool cross; float leastStrength, opacity; } cases[] = {
        // Crosshatch and Hatch space the grid by 3 cells (int (40 / 30) = 1: 2 x 2 cells),
        // Scribble and Scumble by 1.5 (int (40 / 15) = 2: 3 x 3 cells).
        { ConteEffect::crosshatch, 4, 10, direction + pi / 2, direction + pi / 2, true, 1.3f, 1.0f },
        { ConteEffect::hatch,      4, 5,  direction + pi / 2, direction + pi / 2, false, 1.3f, 1.0f },
        // A scribble or scumble also draws its length, its height and which way round it runs.
        { ConteEffect::scribble,   9, 9,  direction + pi / 2, direction + 3 * pi / 2, false, 0.39f, 0.5f },
        { ConteEffect::scumble,    9, 9,  direction + pi / 4, direction + 3 * pi / 4, false, 0.39f, 0.3f },
    };

    for (const auto& c : cases)
    {
        GridFixture f;

        for (int y = 0; y < 40; ++y)
            std::memset (f.mask->getRow (y), 255, 40);

        const auto grid = contegrid::buildHatchGrid (f.sheet, f.settings, c.style, direction);
        const float after = nextStrokeRandom();
        const int strokes = c.cells * (c.cross ? 2 : 1);
        ASSERT_EQ ((int) grid.sprites.size(), strokes) << c.style;
        // The draws of the cells, then one for each stroke (the shuffle).
        EXPECT_EQ (after, strokeSequence (6, 2 + c.cells * c.drawsPerCell + strokes + 1).back()) << c.style;

        int firsts = 0, seconds = 0;

        for (const auto& sprite : grid.sprites)
        {
            EXPECT_EQ (sprite->color, packed::make (255, 61, 43, 31));
            EXPECT_FLOAT_EQ (sprite->options[0], 0.0f);
            EXPECT_GE (sprite->textureStrength, c.leastStrength - 1.0e-5f) << c.style;
            EXPECT_LE (sprite->textureStrength, c.leastStrength * 2.0f) << c.style;
            EXPECT_FLOAT_EQ (sprite->opacity, c.opacity) << c.style;

            if (c.cross && std::abs (sprite->rotation - (float) (direction + pi / 2 + crossing)) < 1.0e-5f)
            {
                ++seconds;
                continue;
            }

            ++firsts;
            EXPECT_GE (sprite->rotation, (float) c.low - 1.0e-5f) << c.style;
            EXPECT_LE (sprite->rotation, (float) c.high + 1.0e-5f) << c.style;
        }

        EXPECT_EQ (firsts, c.cells) << c.style;
        EXPECT_EQ (seconds, c.cross ? c.cells : 0) << c.style;
    }
}

// Strokes held to their cells' corners laid a lattice over a dark area (ruled
// ones a diamond lattice, scumbled turns rows of blotches): they lie anywhere
// in their cells, most of them well away from the corner.
TEST (ConteGrid, NoStrokesAreHeldToALattice)
{
    GridFixture f;
    f.showEverywhere (300);

    // Ruled strokes: int (300 / 30) = 10 cells each way, strokes 30 pixels
    // apart; scattered ones: int (300 / 15) = 20, 15 pixels apart.
    const struct { int style; float step; } cases[] = {
        { ConteEffect::crosshatch, 30.0f }, { ConteEffect::hatch, 30.0f },
        { ConteEffect::scribble, 15.0f },   { ConteEffect::scumble, 15.0f },
    };

    for (const auto& c : cases)
    {
        const auto grid = contegrid::buildHatchGrid (f.sheet, f.settings, c.style, 0.3f);
        ASSERT_GT (grid.sprites.size(), 50u) << c.style;
        int farFromCorner = 0;

        for (const auto& sprite : grid.sprites)
        {
            const float cx = centreX (*sprite), cy = sprite->position[1] + sprite->size[1] * 0.5f;
            const float dx = std::abs (cx - c.step * std::round (cx / c.step)), dy = std::abs (cy - c.step * std::round (cy / c.step));
            farFromCorner += std::max (dx, dy) > c.step / 4.0f ? 1 : 0;
        }

        EXPECT_GT (farFromCorner, (int) grid.sprites.size() / 3) << c.style;
    }
}

// Scribbles and scumbles stamped as their frames stand laid the same few
// marks over a flat area again and again (the scumble's patches a field of
// one rosette over a shadow): from one frame, each is drawn longer or
// shorter than the next, and either way round.
TEST (ConteGrid, EachScribbleAndScumbleIsItsOwn)
{
    for (const int style : { (int) ConteEffect::scribble, (int) ConteEffect::scumble })
    {
        GridFixture f;
        f.showEverywhere (200);
        f.settings.variation = 0.0f;

        const auto grid = contegrid::buildHatchGrid (f.sheet, f.settings, style, 0.3f);
        ASSERT_GT (grid.sprites.size(), 50u) << style;
        float leastAspect = 1.0e9f, mostAspect = 0.0f, leastArea = 1.0e9f, mostArea = 0.0f;
        int mirrored = 0;

        for (const auto& sprite : grid.sprites)
        {
            const float aspect = sprite->size[0] / sprite->size[1], area = sprite->size[0] * sprite->size[1];
            leastAspect = std::min (leastAspect, aspect);
            mostAspect = std::max (mostAspect, aspect);
            leastArea = std::min (leastArea, area);
            mostArea = std::max (mostArea, area);
            mirrored += sprite->texCoords[0] > sprite->texCoords[2] ? 1 : 0;
        }

        EXPECT_GT (mostAspect, leastAspect * 1.4f) << style;
        EXPECT_GT (mostArea, leastArea * 1.6f) << style;
        EXPECT_GT (mirrored, (int) grid.sprites.size() / 4) << style;
        EXPECT_LT (mirrored, (int) grid.sprites.size() * 3 / 4) << style;
    }
}

TEST (ConteGrid, NoFramesMeansNoStrokesAndNoDraws)
{
    GridFixture f;
    SpriteSheet empty;
    setStrokeSeed (77);
    const chalkgrid::DirectionMap none;
    EXPECT_TRUE (contegrid::buildFillGrid (empty, f.settings, none).sprites.empty());
    EXPECT_TRUE (contegrid::buildHatchGrid (empty, f.settings, ConteEffect::crosshatch, 0.0f).sprites.empty());
    const float next = nextStrokeRandom();
    EXPECT_EQ (next, strokeSequence (77, 1)[0]);
}

TEST (ConteGrid, MaskLookupThroughTheRatio)
{
    GridFixture f;
    f.settings.ratio = 0.5f;   // the mask is at half the stroke image's size

    EXPECT_FLOAT_EQ (contegrid::maskOpacity (f.settings, 39, 0), 1.0f);   // mask column 19
    EXPECT_FLOAT_EQ (contegrid::maskOpacity (f.settings, 40, 0), 0.0f);   // mask column 20
    EXPECT_FLOAT_EQ (contegrid::maskOpacity (f.settings, -30, -30), 1.0f); // clamped to 0
    EXPECT_FLOAT_EQ (contegrid::maskOpacity (f.settings, 5000, 5000), 0.0f);
}
