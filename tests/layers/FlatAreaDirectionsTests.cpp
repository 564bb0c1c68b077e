#include "ChalkGridTestSupport.h"
#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/FlatAreaDirections.h"
#include "foundation/SxImageRgbaBytes.h"
#include <gtest/gtest.h>
#include <cmath>
#include <set>

using namespace chalkgridtests;

namespace
{
    // A direction map that turns along x (a quarter turn every 50 pixels), as
    // the map drifts over a plain sky.
    void fillDriftingMap (SxImageRgbaBytes& map)
    {
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x)
            {
                const double a = (double) x * gridQuarterTurn / 50.0;
                map.setPixel (packed::make ((uint8_t) std::lround (128 - 127 * std::sin (a)), (uint8_t) std::lround (128 + 127 * std::cos (a)),
                                            (uint8_t) std::lround (128 + 127 * std::sin (a)), (uint8_t) std::lround (128 - 127 * std::cos (a))),
                              x, y);
            }
    }

    // How far two stroke directions lie apart, a direction and its opposite being one.
    float apart (float a, float b)
    {
        const float d = std::fmod (std::abs (a - b), (float) gridHalfTurn);
        return std::min (d, (float) gridHalfTurn - d);
    }
}

TEST (FlatAreaDirections, FollowTheMapWhereThereIsFormAndOneDirectionWhereFlat)
{
    // Stripes on the left give the photo form; the rest is flat.
    SxImageRgbaBytes map (400, 60), colours (400, 60);
    fillDriftingMap (map);

    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 400; ++x)
        {
            // ... but for a wire across it.
            const uint8_t v = x < 60 ? ((x / 3) % 2 == 0 ? 30 : 220) : (x == 300 || x == 301 ? 240 : 128);
            colours.setPixel (packed::make (255, v, v, v), x, y);
        }

    const chalkgrid::DirectionMap directions { &map, 1.0f, 1.0f };
    const float chosen = 0.7854f;
    const FlatAreaDirections field (directions, { &colours, 1.0f }, 400.0f, 60.0f, 30.0f, chosen, 3);

    for (int x = 0; x < 45; x += 4)
    {
        EXPECT_EQ (field.flatnessAt (x, 30), 0.0f) << x;
        EXPECT_EQ (field.angleAt (x, 30), directions.angleAt (x, 30, 400.0f, 60.0f)) << "as the map, where there is form: " << x;
    }

    // Where flat, the map turns through half a turn and more; the strokes keep
    // to the chosen direction, turned a little from patch to patch.
    std::set<int> turns;

    for (int x = 120; x < 400; x += 5)
    {
        // A wire is one line, not form about it: still mostly flat there.
        if (std::abs (x - 300) <= 32)
        {
            EXPECT_GT (field.flatnessAt (x, 30), 0.5f) << x;
            continue;
        }

        EXPECT_EQ (field.flatnessAt (x, 30), 1.0f) << x;
        EXPECT_LE (apart (field.angleAt (x, 30), chosen), 0.2f + 1.0e-4f) << x;
        turns.insert ((int) std::lround ((field.angleAt (x, 30) - chosen) * 100.0f));
    }

    EXPECT_GT (turns.size(), (size_t) 3);

    // Without a map there is nothing to calm: the grid keeps the map's way.
    const FlatAreaDirections none ({}, { &colours, 1.0f }, 400.0f, 60.0f, 30.0f, chosen, 3);
    EXPECT_TRUE (none.isEmpty());
}

TEST (FlatAreaDirections, FillStrokesOverAFlatAreaLieEvenInsteadOfSwirling)
{
    SxImageRgbaBytes map (200, 200), colours (200, 200);
    fillDriftingMap (map);
    colours.fill (packed::make (255, 60, 90, 170));

    auto sheet = makeSheet ({ { 30, 10 } });
    auto settings = settingsOver (colours, 5);
    settings.directions = { &map, 1.0f, 1.0f };

    const float chosen = 0.7854f;
    const FlatAreaDirections field (settings.directions, settings.colours, 200.0f, 200.0f, 30.0f, chosen, 5);

    // Along the map they swirl through every direction...
    auto swirling = chalkgrid::buildFillGrid (*sheet, settings);
    float widest = 0.0f;

    for (const auto& sprite : swirling.sprites)
        widest = std::max (widest, apart (sprite->rotation, chosen + (float) gridQuarterTurn));

    EXPECT_GT (widest, 1.0f);

    // ... and, calmed, all lie within a patch's turn of the chosen direction.
    settings.flatAreas = &field;
    auto even = chalkgrid::buildFillGrid (*sheet, settings);
    ASSERT_EQ (even.sprites.size(), swirling.sprites.size());

    for (const auto& sprite : even.sprites)
        EXPECT_LE (apart (sprite->rotation, chosen + (float) gridQuarterTurn), 0.2f + 1.0e-4f);
}
