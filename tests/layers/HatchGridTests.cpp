#include "ChalkGridTestSupport.h"
#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/HatchDirections.h"
#include "layers/chalk/ThinLines.h"
#include "foundation/SxImageRgbaBytes.h"
#include "gpu/SpriteSheet.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

using namespace chalkgridtests;

namespace
{
    // Strokes per hatch layer (along the shade direction, turned one way,
    // the other), counting those centred at least 7 pixels inside a width x
    // height picture, away from the cells the edges cut.
    std::array<int, 3> strokesPerLayerInside (const chalkgrid::Grid& grid, int width, int height)
    {
        std::array<int, 3> layers {};

        for (const auto& sprite : grid.sprites)
        {
            const auto [x, y] = centreOf (*sprite);

            if (x < 7 || x >= width - 7 || y < 7 || y >= height - 7)
                continue;

            const double turn = std::remainder ((double) sprite->rotation - 0.25 - gridQuarterTurn, 2.0 * gridHalfTurn);
            layers[std::abs (turn) < 1.0e-3 ? 0 : (turn > 0.0 ? 1 : 2)]++;
        }

        return layers;
    }
}

TEST (ChalkGrid, HatchSpacingAndCrossHatching)
{
    auto sheet = makeSheet ({ { 10, 10 } });
    auto settings = smallSettings (11);
    settings.width = 120.0f;
    settings.height = 60.0f;

    // Style 1: spacing 3 cells -> 4 x 2 steps -> 5 x 3 cells, one sprite each.
    chalkgrid::HatchSettings hatch;
    hatch.shadeStyle = 1;
    hatch.shadeDirection = 0.25f;
    auto grid = chalkgrid::buildHatchGrid (*sheet, settings, hatch);
    EXPECT_EQ (grid.sprites.size(), (size_t) 15);

    for (const auto& sprite : grid.sprites)
        EXPECT_FLOAT_EQ (sprite->rotation, (float) (0.25 + gridQuarterTurn));

    // Style 2: spacing 2.5 -> 4.8 x 2.4 steps -> 5 x 3 cells.
    hatch.shadeStyle = 2;
    EXPECT_EQ (chalkgrid::buildHatchGrid (*sheet, settings, hatch).sprites.size(), (size_t) 15);
    settings.width = 150.0f;   // 6 steps at 2.5, 5 at 3
    EXPECT_EQ (chalkgrid::buildHatchGrid (*sheet, settings, hatch).sprites.size(), (size_t) 21);
    hatch.shadeStyle = 1;
    EXPECT_EQ (chalkgrid::buildHatchGrid (*sheet, settings, hatch).sprites.size(), (size_t) 18);

    // Style 0 without a colour source (flat black): a medium in the photo's
    // colours lays two layers of a sprite a cell, the second at its own turn
    // from the first (a third, of the deepest darks, is a stick's).
    hatch.shadeStyle = 0;
    grid = chalkgrid::buildHatchGrid (*sheet, settings, hatch);
    ASSERT_EQ (grid.sprites.size(), (size_t) 36);
    std::map<float, std::vector<std::pair<int, int>>> byTurn;

    for (const auto& sprite : grid.sprites)
        byTurn[sprite->rotation].push_back (centreOf (*sprite));

    ASSERT_EQ (byTurn.size(), (size_t) 2);
    EXPECT_EQ (byTurn.count ((float) (0.25 + gridQuarterTurn)), (size_t) 1);

    for (const auto& [turn, centres] : byTurn)
        EXPECT_EQ (centres.size(), (size_t) 18) << turn;

    // The layers cross as strokes of their own: a crossing stroke does not
    // sit on a stroke of the first layer, as a stamped cross would.
    const auto& first = byTurn[(float) (0.25 + gridQuarterTurn)];
    int stamped = 0;

    for (const auto& [turn, centres] : byTurn)
        if (turn != (float) (0.25 + gridQuarterTurn))
            for (const auto& c : centres)
                for (const auto& f : first)
                    if (std::abs (c.first - f.first) <= 1 && std::abs (c.second - f.second) <= 1)
                        ++stamped;

    EXPECT_LE (stamped, 1);
}

// Hatching in long, fine strokes (coloured pencil in the photo's colours,
// whose short bundles crossed into '#' ticks) lays fewer of them, as much ink
// as the stamps as they stand: the picture keeps its tone.
TEST (ChalkGrid, LongFineHatchingLaysTheSameInkInFewerStrokes)
{
    auto sheet = makeSheet ({ { 40, 10 } });
    auto settings = smallSettings (11);
    settings.width = 480.0f;
    settings.height = 360.0f;
    settings.variation = 0.0f;

    chalkgrid::HatchSettings hatch;
    hatch.shadeStyle = 0;
    hatch.shadeDirection = 0.25f;
    const auto asTheyStand = chalkgrid::buildHatchGrid (*sheet, settings, hatch);
    hatch.strokeLength = 1.8f;
    hatch.strokeWidth = 0.7f;
    const auto longFine = chalkgrid::buildHatchGrid (*sheet, settings, hatch);
    ASSERT_GT (asTheyStand.sprites.size(), 100u);

    auto inkOf = [] (const chalkgrid::Grid& grid)
    {
        double ink = 0.0;

        for (const auto& sprite : grid.sprites)
            ink += (double) sprite->size[0] * (double) sprite->size[1];

        return ink;
    };

    EXPECT_LT (longFine.sprites.size(), asTheyStand.sprites.size() * 85 / 100);
    EXPECT_NEAR (inkOf (longFine) / inkOf (asTheyStand), 1.0, 0.12);

    for (const auto& sprite : longFine.sprites)
        EXPECT_NEAR (sprite->size[0] / sprite->size[1], 4.0f * 1.8f / 0.7f, 0.01f);
}

TEST (ChalkGrid, HatchLayersFollowTheTone)
{
    auto sheet = makeSheet ({ { 10, 10 } });
    auto settings = smallSettings (11);
    settings.width = 240.0f;
    settings.height = 120.0f;
    SxImageRgbaBytes colours (240, 120);
    settings.colours = { &colours, 1.0f };
    chalkgrid::HatchSettings hatch;
    hatch.shadeStyle = 0;
    hatch.shadeDirection = 0.25f;

    // A tonal dark stick leaves the lights bare and lays more layers the
    // darker the photo (three), where the photo is flat none in its lights; a light stick (chalk
    // on a board) the other way round; a medium in the photo's colours lays
    // its first layer everywhere, crosses it in the half tones and darks
    // (its colours have their own darks: two layers),
    // and crosses it where the photo is flat to cover the paper.
    // Textured: narrow stripes 16 levels apart. Counted: the strokes
    // centred away from the edges (beyond them every sample is one pixel, flat).
    enum { none = 0, some = -1, all = -2 };
    const struct { const char* name; bool tonal, lightStick; int grey; bool textured; int layers[3]; } cases[] = {
        { "dark stick on black", true, false, 0, true, { all, all, all } },
        { "colours on black", false, false, 0, true, { all, all, none } },
        { "dark stick on white", true, false, 255, false, { none, none, none } },
        { "dark stick on grey", true, false, 128, true, { all, some, none } },
        { "dark stick on light grey", true, false, 190, true, { some, none, none } },
        { "dark stick on flat light grey", true, false, 190, false, { none, none, none } },
        { "dark stick on flat black", true, false, 0, false, { all, all, all } },
        { "light stick on white", true, true, 239, true, { all, all, all } },
        { "light stick on black", true, true, 0, false, { none, none, none } },
        { "colours on white", false, false, 239, true, { all, none, none } },
        { "colours on grey", false, false, 128, true, { all, some, none } },
        { "colours on flat white", false, false, 255, false, { all, all, none } },
        { "colours on flat black", false, false, 0, false, { all, all, none } },
    };

    // The strokes are placed alike whatever is kept: the first case keeps all.
    std::array<int, 3> inside {};

    for (const auto& c : cases)
    {
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 240; ++x)
            {
                const auto v = (uint8_t) (c.textured && (x / 2) % 2 == 1 ? c.grey + 16 : c.grey);
                colours.setPixel (packed::make (255, v, v, v), x, y);
            }

        hatch.tonal = c.tonal;
        hatch.lightStick = c.lightStick;
        const auto layers = strokesPerLayerInside (chalkgrid::buildHatchGrid (*sheet, settings, hatch), 240, 120);

        if (&c == &cases[0])
            inside = layers;

        for (int l = 0; l < 3; ++l)
        {
            ASSERT_GT (inside[l], 3) << l;
            SCOPED_TRACE (juce::String (c.name) + ", layer " + juce::String (l));

            if (c.layers[l] == some)
            {
                EXPECT_GT (layers[l], 0);
                EXPECT_LT (layers[l], inside[l]);
            }
            else
            {
                EXPECT_EQ (layers[l], c.layers[l] == all ? inside[l] : 0);
            }
        }
    }
}

TEST (ChalkGrid, ACrossingStickCrossesItsHatchingWhereThePhotoHasNoForm)
{
    auto sheet = makeSheet ({ { 10, 10 } });
    SxImageRgbaBytes colours (120, 960);
    auto settings = settingsOver (colours, 11);
    chalkgrid::HatchSettings hatch;
    hatch.shadeStyle = 0;
    hatch.shadeDirection = 0.25f;
    hatch.tonal = true;

    // Per layer, the strokes centred away from the edges.
    const auto count = [&] (float flatCrossing, std::array<int, 3>& layers)
    {
        hatch.flatCrossing = flatCrossing;
        layers = strokesPerLayerInside (chalkgrid::buildHatchGrid (*sheet, settings, hatch), 120, 960);
    };

    // A light flat grey (a plain sky), a gentle ramp to white (a sky's
    // gradient: 14 levels a stroke's length, no edge) and narrow stripes 16 levels apart
    // (form). Where there is no form the crossing layer takes about half of
    // the first layer's light tone, which alone there read as rain; form is
    // hatched as by a stick that does not cross.
    const struct { const char* name; int kind; } cases[] = { { "flat", 0 }, { "ramp", 1 }, { "stripes", 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 120; ++x)
            {
                const int v = c.kind == 0 ? 190 : c.kind == 1 ? std::min (255, 160 + x * 6 / 5) : ((x / 2) % 2 == 1 ? 206 : 190);
                colours.setPixel (packed::make (255, (uint8_t) v, (uint8_t) v, (uint8_t) v), x, y);
            }

        std::array<int, 3> alone {}, crossing {};
        count (0.0f, alone);
        count (0.5f, crossing);

        if (c.kind == 2)
        {
            EXPECT_EQ (crossing, alone);
            EXPECT_GT (alone[0], 20);
            continue;
        }

        EXPECT_GT (crossing[0], 10);
        EXPECT_GT (crossing[1], crossing[0] / 2);
        EXPECT_GT (crossing[1], 2 * alone[1]);
        EXPECT_EQ (crossing[2], alone[2]);

        // The ramp keeps its tone; a flat light grey, left to the paper by a
        // stick that does not cross, is laid all but its lightest.
        if (c.kind == 1)
            EXPECT_NEAR (crossing[0] + crossing[1], alone[0] + alone[1], (alone[0] + alone[1]) / 4);
        else
            EXPECT_EQ (alone[0] + alone[1], 0);
    }
}

TEST (ChalkGrid, HatchingCarriesAThinLineThrough)
{
    // A pale sky crossed by a dark wire one pixel wide down column 60: tonal
    // hatching leaves the sky bare, and the wire gets strokes along it.
    auto sheet = makeSheet ({ { 10, 10 } });
    SxImageRgbaBytes colours (120, 120);
    colours.fill (packed::make (255, 250, 250, 250));

    for (int y = 0; y < 120; ++y)
        colours.setPixel (packed::make (255, 40, 40, 40), 60, y);

    auto settings = settingsOver (colours, 5);
    const ThinLines lines (colours, 3);
    settings.lines = &lines;
    chalkgrid::HatchSettings hatch;
    hatch.shadeStyle = 0;
    hatch.tonal = true;

    const auto grid = chalkgrid::buildHatchGrid (*sheet, settings, hatch);
    int onWire = 0;

    for (const auto& sprite : grid.sprites)
        if (std::abs (centreOf (*sprite).first - 60) <= 1)
            ++onWire;

    EXPECT_GE (onWire, 3);
}

TEST (ChalkGrid, HatchDirectionsFollowFormAndTurnAboutTheChosenDirectionWhereFlat)
{
    // A direction map of the stroke image's size pointing at 1 radian
    // everywhere: stripes on the left give it form, the rest is flat.
    SxImageRgbaBytes map (300, 50), colours (300, 50);
    const float a = 1.0f;
    const auto encoded = packed::make ((uint8_t) std::lround (128 - 127 * std::sin (a)), (uint8_t) std::lround (128 + 127 * std::cos (a)),
                                       (uint8_t) std::lround (128 + 127 * std::sin (a)), (uint8_t) std::lround (128 - 127 * std::cos (a)));
    map.fill (encoded);

    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 300; ++x)
        {
            const uint8_t v = x < 50 ? ((x / 3) % 2 == 0 ? 30 : 220) : 128;
            colours.setPixel (packed::make (255, v, v, v), x, y);
        }

    const float chosen = 0.3f, step = (float) (gridQuarterTurn / 6.0);
    const HatchDirections field ({ &map, 1.0f, 1.0f }, { &colours, 1.0f }, 300.0f, 50.0f, 8.0f, chosen, 3);

    EXPECT_NEAR (field.angleAt (20, 25), chosen + 3.0f * step, 1.0e-4f) << "the map's 1 radian, to a whole step from the chosen";

    // The flat part: whole steps within two of the chosen direction, not all alike.
    std::set<int> turns;

    for (int x = 100; x < 300; x += 5)
    {
        const float steps = (field.angleAt (x, 25) - chosen) / step;
        EXPECT_NEAR (steps, std::round (steps), 1.0e-3f) << x;
        EXPECT_LE (std::abs (steps), 2.01f) << x;
        turns.insert ((int) std::lround (steps));
    }

    EXPECT_GT (turns.size(), (size_t) 1);

    // Without a map every stroke takes the chosen direction.
    const HatchDirections none ({}, { &colours, 1.0f }, 300.0f, 50.0f, 8.0f, chosen, 3);
    EXPECT_EQ (none.angleAt (20, 25), chosen);
}

TEST (ChalkGrid, PencilHatchingDrawsEachOfParallelWiresAsOneLineAndLeavesTheSkyBesideThemBare)
{
    // A light grey sky crossed by three dark wires one pixel wide, three
    // pixels apart, down columns 78, 81 and 84, and by a light one down 30.
    SxImageRgbaBytes colours (160, 160);
    colours.fill (packed::make (255, 200, 200, 200));
    const int wires[] = { 78, 81, 84 };

    for (int y = 0; y < 160; ++y)
    {
        for (int x : wires)
            colours.setPixel (packed::make (255, 40, 40, 40), x, y);

        colours.setPixel (packed::make (255, 250, 250, 250), 30, y);
    }

    // Frames four times as long as wide, as the pencil's: a cell is a quarter stroke.
    auto sheet = makeSheet ({ { 40, 10 } });
    auto settings = settingsOver (colours, 6);
    chalkgrid::HatchSettings hatch;
    hatch.tonal = true;
    hatch.shadeDirection = 0.5f;   // hatching never lies along the wires, which run at a quarter turn

    // Per column, the strokes laid along the wires (y, length, strength), in
    // order down the column; and the hatching's strokes on the wires, beside
    // them and in the sky further off.
    struct Stroke { float y, length, strength; };
    struct Counts { std::map<int, std::vector<Stroke>> along; int onWires = 0, besideWires = 0, farSky = 0; };

    auto count = [&] (bool pencil)
    {
        settings.pencilLines = pencil;
        const ThinLines lines (colours, 3, pencil);
        settings.lines = &lines;
        const auto grid = chalkgrid::buildHatchGrid (*sheet, settings, hatch);
        Counts counts;

        for (const auto& sprite : grid.sprites)
        {
            const int x = centreOf (*sprite).first;

            if (sprite->rotation == (float) gridQuarterTurn)
            {
                counts.along[x].push_back ({ sprite->position[1], sprite->size[0], sprite->textureStrength });
                continue;
            }

            if (x >= 77 && x <= 85)
                ++counts.onWires;

            if (x >= 66 && x <= 96)
                ++counts.besideWires;
            else if (x >= 110 && x <= 140)
                ++counts.farSky;
        }

        for (auto& [x, strokes] : counts.along)
            std::sort (strokes.begin(), strokes.end(), [] (const Stroke& a, const Stroke& b) { return a.y < b.y; });

        return counts;
    };

    // Strokes in the grid's manner: the wires lie too close to stand alone,
    // so none is drawn as a line (the light one is), and the sky beside them
    // is hatched, as it is not flat there.
    const auto plain = count (false);

    for (int x : wires)
        EXPECT_EQ (plain.along.count (x), (size_t) 0) << x;

    EXPECT_EQ (plain.along.count (30), (size_t) 1) << "the light wire is found as a line";
    EXPECT_GT (plain.besideWires, plain.farSky);

    // A pencil draws each wire as one line of strokes that join along it,
    // longer and firmer than the grid's thin strokes; the light wire, which
    // no dark pencil draws, gets none; the wires are not hatched over, up to
    // the picture's edges, and the sky beside them is left bare as the sky
    // further off is.
    const auto pencil = count (true);
    EXPECT_EQ (pencil.along.count (30), (size_t) 0);

    for (int x : wires)
    {
        ASSERT_EQ (pencil.along.count (x), (size_t) 1) << x;
        const auto& strokes = pencil.along.at (x);
        ASSERT_GE (strokes.size(), (size_t) 3) << x;

        for (size_t i = 0; i < strokes.size(); ++i)
        {
            EXPECT_GT (strokes[i].length, 10.0f * 1.5f) << "longer than a stroke of the grid";
            EXPECT_GE (strokes[i].strength, 2.0f) << "pressed firmly";

            if (i > 0)
            {
                EXPECT_LT (strokes[i].y - strokes[i - 1].y, strokes[i - 1].length * 0.8f) << x << ": strokes join along the wire";
            }
        }
    }

    EXPECT_EQ (pencil.onWires, 0);
    EXPECT_LE (pencil.besideWires, pencil.farSky);
    EXPECT_LT (pencil.besideWires, plain.besideWires);
}

TEST (ChalkGrid, HatchingAtASmallFormLiesAlongItsEdgesInsteadOfCrossingIt)
{
    // A dark eye 60 x 20 pixels on light skin, a direction map along its
    // length, and hatching laid straight across it with strokes 30 long.
    SxImageRgbaBytes colours (200, 120), map (200, 120);

    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const float dx = ((float) x - 100.0f) / 30.0f, dy = ((float) y - 60.0f) / 10.0f;
            const uint8_t v = dx * dx + dy * dy < 1.0f ? 60 : 210;
            colours.setPixel (packed::make (255, v, v, v), x, y);
        }

    // Strokes turn by the map's angle plus a quarter: a minus quarter lays them along the eye.
    const float a = -(float) gridQuarterTurn;
    map.fill (packed::make ((uint8_t) std::lround (128 - 127 * std::sin (a)), (uint8_t) std::lround (128 + 127 * std::cos (a)),
                            (uint8_t) std::lround (128 + 127 * std::sin (a)), (uint8_t) std::lround (128 - 127 * std::cos (a))));

    auto sheet = makeSheet ({ { 30, 6 } });
    auto settings = settingsOver (colours, 9);
    settings.spriteSize = 30.0f;
    settings.directions = { &map, 1.0f, 1.0f };
    chalkgrid::HatchSettings hatch;
    hatch.shadeStyle = 1;

    const auto lies = [] (const Sprite& sprite, double rotation)
    {
        return std::abs (std::remainder ((double) sprite.rotation - rotation, gridHalfTurn)) < 1.0e-3;
    };

    for (const bool fits : { false, true })
    {
        SCOPED_TRACE (fits ? "fitted to the eye" : "laid across");
        settings.fitsFeatures = fits;
        const auto grid = chalkgrid::buildHatchGrid (*sheet, settings, hatch);
        int overEye = 0, away = 0;

        for (const auto& sprite : grid.sprites)
        {
            const auto [x, y] = centreOf (*sprite);

            // Across the eye's middle a stroke within its half length of the lids runs over them.
            if (std::abs (x - 100) < 20 && std::abs (y - 60) <= 24)
            {
                ++overEye;
                EXPECT_TRUE (lies (*sprite, fits ? 0.0 : gridQuarterTurn)) << x << ", " << y;
            }
            else if (std::abs (x - 100) > 50 || std::abs (y - 60) > 30)
            {
                ++away;
                EXPECT_TRUE (lies (*sprite, gridQuarterTurn)) << x << ", " << y;
            }
        }

        EXPECT_GT (overEye, 2);
        EXPECT_GT (away, 10);
    }
}
