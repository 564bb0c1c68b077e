#include "ChalkGridTestSupport.h"
#include "layers/chalk/SmallFormField.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageRgbaBytes.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace chalkgridtests;

namespace
{
    enum class Pattern { flat, stripes, squares };

    // 200 x 120: the pattern over the left half, flat light grey on the right.
    SxImageRgbaBytes patterned (Pattern pattern)
    {
        SxImageRgbaBytes colours (200, 120);

        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x)
            {
                // Twelve-pixel bands or squares, less than half a 30-pixel stroke.
                const bool darkColumn = (x / 12) % 2 == 0, darkRow = (y / 12) % 2 == 0;
                const bool dark = x < 100 && (pattern == Pattern::stripes ? darkColumn
                                              : pattern == Pattern::squares && darkColumn != darkRow);
                const uint8_t v = dark ? 60 : 200;
                colours.setPixel (packed::make (255, v, v, v), x, y);
            }

        return colours;
    }
}

// Strokes fit where, laid the right way, they cross little: over a flat area
// and along stripes however narrow (then running along them). Over squares
// smaller than a stroke every way crosses them, and strokes are shortened.
TEST (SmallFormField, AStrokeFitsWhereSomeWayAcrossCrossesLittle)
{
    const struct { Pattern pattern; const char* name; bool small; } cases[] = {
        { Pattern::flat, "flat", false },
        { Pattern::stripes, "stripes", false },
        { Pattern::squares, "squares", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto colours = patterned (c.pattern);
        const SmallFormField field ({ &colours, 1.0f }, 30.0f);

        EXPECT_EQ (field.isEmpty(), ! c.small);
        EXPECT_FLOAT_EQ (field.fitAt (180, 60), 1.0f);

        if (c.small)
            EXPECT_LT (field.fitAt (50, 60), 0.6f);
        else
            EXPECT_FLOAT_EQ (field.fitAt (50, 60), 1.0f);

        // A pass over every pixel reads the same field.
        const auto reader = field.readerFor (colours.width, colours.height);

        for (int y = 0; y < colours.height; ++y)
            for (int x = 0; x < colours.width; ++x)
                ASSERT_FLOAT_EQ (reader.smallnessAt (x, y), SmallFormField::smallness (field.fitAt (x, y))) << x << ", " << y;

        if (c.pattern == Pattern::stripes)
        {
            // The map's angle is the way of most change (across the stripes):
            // strokes run a quarter turn from it, upright along them.
            EXPECT_NEAR (std::abs (std::cos (field.angleAt (50, 60))), 1.0, 0.05);
        }
    }
}

// A fill grid over squares smaller than its strokes lays shorter strokes
// there, still strokes (longer than broad), more of them than the strokes
// they replace, each coloured where it lies; the flat half is laid as
// without the field.
TEST (SmallFormField, FillStrokesOverSmallFormsAreShorterAndDenser)
{
    const auto colours = patterned (Pattern::squares);
    auto sheet = makeSheet ({ { 30, 6 } });
    auto settings = settingsOver (colours, 17);
    settings.spriteSize = 30.0f;
    const SmallFormField field (settings.colours, settings.spriteSize);

    struct Tally { int onSquares = 0, longOnSquares = 0, onFlat = 0; double flatLength = 0; };
    Tally tallies[2];

    for (const bool fitted : { false, true })
    {
        settings.smallForms = fitted ? &field : nullptr;
        setStrokeSeed (4);
        const auto grid = chalkgrid::buildFillGrid (*sheet, settings);
        auto& tally = tallies[fitted ? 1 : 0];

        for (const auto& sprite : grid.sprites)
        {
            const auto [x, y] = centreOf (*sprite);

            // Away from the squares' border, which the field's reach blurs.
            if (x < 70)
            {
                ++tally.onSquares;
                tally.longOnSquares += sprite->size[0] > 0.7f * 30.0f ? 1 : 0;

                if (fitted && sprite->size[0] < 0.7f * 30.0f)
                {
                    EXPECT_LT (sprite->size[1], sprite->size[0]);
                    const uint8_t v = packed::red (colours.getPixel (juce::jlimit (0, 199, x), juce::jlimit (0, 119, y)));
                    EXPECT_EQ (packed::red (sprite->color) < 130, v < 130) << x << ", " << y;
                }
            }
            else if (x > 170)
            {
                ++tally.onFlat;
                tally.flatLength += sprite->size[0];
            }
        }
    }

    EXPECT_GT (tallies[0].longOnSquares, 0);
    EXPECT_EQ (tallies[1].longOnSquares, 0);
    EXPECT_GT (tallies[1].onSquares, 2 * tallies[0].onSquares);
    EXPECT_EQ (tallies[1].onFlat, tallies[0].onFlat);
    EXPECT_DOUBLE_EQ (tallies[1].flatLength, tallies[0].flatLength);
}

// Over forms smaller than a stroke its marks are brought down to a third of
// it, and a broad stroke's further, to about the size of a small face's
// features: a third of a broad wax stroke was as large as an eye and blotted
// it out. A fine stroke keeps its third; a flat area, the whole stroke.
TEST (SmallFormField, ABroadStrokeIsBroughtDownToMarksAboutAFeaturesSize)
{
    // Sixteen-pixel squares over the left half, flat on the right.
    SxImageRgbaBytes colours (320, 160);

    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 320; ++x)
        {
            const uint8_t v = x < 160 && ((x / 16) % 2 == 0) != ((y / 16) % 2 == 0) ? 60 : 200;
            colours.setPixel (packed::make (255, v, v, v), x, y);
        }

    const struct { float length; float shortestShare; } cases[] = {
        { 30.0f, SmallFormField::shortest },
        { 60.0f, SmallFormField::finestMark / 60.0f },
        { 100.0f, SmallFormField::finestShare },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        const SmallFormField field ({ &colours, 1.0f }, c.length);
        EXPECT_FLOAT_EQ (field.shortestShare(), c.shortestShare);

        float least = 1.0f;

        for (int y = 40; y < 120; ++y)
            for (int x = 40; x < 120; ++x)
                least = std::min (least, field.fitAt (x, y));

        // Never below the shortest share; a fine stroke all the way to its
        // third, a broad one to marks within twice the finest mark.
        EXPECT_GE (least, c.shortestShare - 1.0e-4f);

        if (c.shortestShare == SmallFormField::shortest)
        {
            EXPECT_NEAR (least, c.shortestShare, 1.0e-4f);
        }

        EXPECT_LE (least * c.length, std::max (2.0f * SmallFormField::finestMark, SmallFormField::shortest * c.length) + 1.0e-3f);
        EXPECT_FLOAT_EQ (field.fitAt (300, 80), 1.0f);

        // Smallness reads 1 from the third down: what is laid by it (the
        // ground, the patches of strokes) is laid as at the third.
        EXPECT_FLOAT_EQ (SmallFormField::smallness (least), 1.0f);
    }
}
