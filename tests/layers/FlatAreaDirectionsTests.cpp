#include "ChalkGridTestSupport.h"
#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/FlatAreaDirections.h"
#include "foundation/SxImageRgbaBytes.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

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

// A noise blended between the corners of a square lattice stands still
// along the lattice's rows and columns: strokes turned by it lay a plaid of
// bands over a plain sky. Over a flat area no column or row of the turns
// stays still from end to end where its neighbours change.
TEST (FlatAreaDirections, TurnsOverAFlatAreaFollowNoLattice)
{
    for (const bool tall : { true, false })
    {
        const int w = tall ? 240 : 960, h = tall ? 960 : 240;
        SxImageRgbaBytes map (w, h), colours (w, h);
        fillDriftingMap (map);
        colours.fill (packed::make (255, 120, 130, 140));

        const chalkgrid::DirectionMap directions { &map, 1.0f, 1.0f };
        const FlatAreaDirections field (directions, { &colours, 1.0f }, (float) w, (float) h, 10.0f, 0.7854f, 11);

        // Each line across the long side: how much the turn changes across it, summed along it.
        std::vector<double> change;

        for (int line = 1; line + 1 < (tall ? w : h); ++line)
        {
            double sum = 0.0;

            for (int along = 0; along < (tall ? h : w); ++along)
                sum += tall ? std::abs (field.angleAt (line + 1, along) - field.angleAt (line - 1, along))
                            : std::abs (field.angleAt (along, line + 1) - field.angleAt (along, line - 1));

            change.push_back (sum);
        }

        auto sorted = change;
        std::sort (sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        ASSERT_GT (median, 0.0);
        EXPECT_GT (sorted.front() / median, 0.3) << (tall ? "a column" : "a row") << " stands still";
    }
}

// Two sets of broad strokes exactly square to each other weave a plaid over
// a plain area: with a spread each flat stroke turns on its own, those along
// the map within it, those across within twice it of a quarter turn.
TEST (FlatAreaDirections, CrossingStrokesOverAFlatAreaTurnEachTheirOwnWay)
{
    SxImageRgbaBytes colours (240, 240);
    colours.fill (packed::make (255, 150, 150, 150));
    auto sheet = makeSheet ({ { 30, 10 } });

    struct Case { float spread; bool spikes; };

    for (const auto c : { Case { 0.0f, true }, Case { 0.25f, false } })
    {
        auto settings = settingsOver (colours, 4);
        settings.flatCrossing = 0.5f;
        settings.flatCrossingSpread = c.spread;
        const auto grid = chalkgrid::buildFillGrid (*sheet, settings);
        ASSERT_GT (grid.sprites.size(), (size_t) 100);

        int along = 0, across = 0, exact = 0;

        for (const auto& sprite : grid.sprites)
        {
            // Without a map every stroke's own direction is a quarter turn.
            const float turn = sprite->rotation - (float) gridQuarterTurn;
            const bool isAcross = apart (turn, (float) gridQuarterTurn) < apart (turn, 0.0f);
            (isAcross ? across : along) += 1;
            const float off = isAcross ? apart (turn, (float) gridQuarterTurn) : apart (turn, 0.0f);
            EXPECT_LE (off, (isAcross ? 2.0f : 1.0f) * c.spread + 1.0e-4f) << c.spread;
            exact += off < 0.01f ? 1 : 0;
        }

        const int all = along + across;
        EXPECT_GT (across, all / 3) << c.spread;
        EXPECT_GT (along, all / 3) << c.spread;

        if (c.spikes)
            EXPECT_EQ (exact, all);
        else
            EXPECT_LT (exact, all / 10) << "strokes at exactly one of two angles";
    }
}
