#include "StrokeMediaTestSupport.h"
#include "ChalkGridTestSupport.h"
#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/HatchDirections.h"
#include "layers/chalk/PlaneBoxMean.h"
#include "layers/chalk/ThinLines.h"
#include "foundation/ParallelRows.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "gpu/SpriteSheet.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

using namespace chalkgridtests;

TEST (ChalkGrid, PicksIndicesWithinRange)
{
    const struct { float r; int n; int expected; } cases[] = {
        { 0.0f, 4, 0 }, { 0.5f, 4, 2 }, { 0.99f, 4, 3 }, { 1.0f, 4, 3 }, { 1.0f, 1, 0 }, { 0.7f, 10, 7 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chalkgrid::pickIndex (c.r, c.n), c.expected) << c.r << " x " << c.n;
}

TEST (ChalkGrid, RoundsSeedsHalfAwayFromZero)
{
    const struct { float seed; int expected; } cases[] = {
        { 12.4f, 12 }, { 12.5f, 13 }, { 12.6f, 13 }, { 0.0f, 0 }, { 99.5f, 100 }, { -0.5f, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chalkgrid::roundSeed (c.seed), c.expected) << c.seed;
}

// Layers that share a seed lay their strokes from sequences of their own
// when their kind, look or seed differ, and from the same one when all three
// agree. The stroke generator's first draws follow its seed's low bits:
// seeds one apart once gave grids offset by a pixel or two.
TEST (ChalkGrid, PlacementSeedsTellLayersApart)
{
    const uint64_t charcoal = 0x1234567890abcdefull, chalk = 0x0fedcba987654321ull;
    const auto firstDraw = [] (int seed) { setStrokeSeed (seed); return nextStrokeRandom(); };
    const int base = chalkgrid::placementSeed (7, charcoal, 0xff1c1c1eu);
    EXPECT_EQ (base, chalkgrid::placementSeed (7, charcoal, 0xff1c1c1eu));

    const struct { const char* what; int seed; uint64_t kind; uint32_t look; } others[] = {
        { "the next seed", 8, charcoal, 0xff1c1c1eu },
        { "another kind", 7, chalk, 0xff1c1c1eu },
        { "a stick one level lighter", 7, charcoal, 0xff1c1c1fu },
        { "another draw type", 7, charcoal, 0xff1c1c1eu ^ 0x9e3779b9u },
    };

    for (const auto& c : others)
    {
        const int other = chalkgrid::placementSeed (c.seed, c.kind, c.look);
        EXPECT_NE (other, base) << c.what;
        EXPECT_GT (std::abs (firstDraw (other) - firstDraw (base)), 0.001f) << c.what;
    }
}

TEST (ChalkGrid, GridSizeHasAtLeastOneCellAndRefusesDegenerateSteps)
{
    const struct { float w, h, step, m, density; bool ok; int cols, rows; } cases[] = {
        { 100.0f, 50.0f, 10.0f, 1.0f, 1.0f, true, 10, 5 },
        { 100.0f, 50.0f, 10.0f, 1.25f, 1.1f, true, 13, 6 },   // 13.75 and 6.875 truncated
        { 5.0f, 5.0f, 10.0f, 1.0f, 1.0f, true, 1, 1 },        // smaller than one cell
        { 0.0f, 0.0f, 10.0f, 1.0f, 1.0f, true, 1, 1 },
        { 100.0f, 50.0f, 0.0f, 1.0f, 1.0f, false, 0, 0 },
        { 100.0f, 50.0f, NAN, 1.0f, 1.0f, false, 0, 0 },
        { 1.0e6f, 1.0e6f, 0.001f, 1.0f, 1.0f, false, 0, 0 },  // unbounded grid
    };

    for (const auto& c : cases)
    {
        chalkgrid::GridSize size;
        ASSERT_EQ (chalkgrid::computeGridSize (c.w, c.h, c.step, c.m, c.density, size), c.ok) << c.w << " " << c.step;

        if (c.ok)
        {
            EXPECT_EQ (size.cols, c.cols);
            EXPECT_EQ (size.rows, c.rows);
        }
    }
}

TEST (ChalkGrid, ColourSourceClampsScaledPositions)
{
    SxImageRgbaBytes source (3, 2);

    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.setPixel (packed::make (255, (uint8_t) (x * 10), (uint8_t) (y * 10), 0), x, y);

    // k = 0.5: stroke position 5 samples column 2, 100 the last column, -3 column 0.
    const chalkgrid::ColourSource colours { &source, 0.5f };
    const struct { int x, y; int cx, cy; } cases[] = {
        { 0, 0, 0, 0 }, { 5, 1, 2, 0 }, { 3, 3, 1, 1 }, { 100, 100, 2, 1 }, { -3, -7, 0, 0 },
    };

    for (const auto& c : cases)
    {
        int cx = -1, cy = -1;
        colours.clampedPosition (c.x, c.y, cx, cy);
        EXPECT_EQ (cx, c.cx) << c.x;
        EXPECT_EQ (cy, c.cy) << c.y;
        EXPECT_EQ (colours.colourAt (c.x, c.y), source.getPixel (c.cx, c.cy));
    }
}

TEST (ChalkGrid, ShuffleFollowsTheStrokeSeed)
{
    auto orderAfterShuffle = [] (int seed)
    {
        SpriteList sprites;

        for (int i = 0; i < 50; ++i)
        {
            sprites.push_back (std::make_unique<Sprite>());
            sprites.back()->frameIndex = i;
        }

        setStrokeSeed (seed);
        chalkgrid::shuffleSprites (sprites);

        std::vector<int> order;
        for (auto& s : sprites)
            order.push_back (s->frameIndex);

        return order;
    };

    const auto a = orderAfterShuffle (7);
    EXPECT_EQ (a, orderAfterShuffle (7));
    EXPECT_NE (a, orderAfterShuffle (8));

    auto sorted = a;
    std::sort (sorted.begin(), sorted.end());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (sorted[(size_t) i], i);
}

TEST (ChalkGrid, BrightnessWeighsChannels)
{
    EXPECT_FLOAT_EQ (chalkgrid::brightnessOf (packed::make (255, 0, 0, 0)), 0.0f);
    EXPECT_NEAR (chalkgrid::brightnessOf (packed::make (255, 255, 255, 255)), 1.0f, 1e-6f);
    EXPECT_NEAR (chalkgrid::brightnessOf (packed::make (255, 255, 0, 0)), std::sqrt (0.241f), 1e-6f);
    EXPECT_NEAR (chalkgrid::brightnessOf (packed::make (0, 0, 255, 0)), std::sqrt (0.691f), 1e-6f);
}

TEST (ChalkGrid, FillGridDrawsInTheFixedOrder)
{
    auto sheet = makeSheet ({ { 10, 10 } });
    const int cells = 9, drawsPerCell = 5;
    // Offsets, five draws per cell, then one per entry for the shuffle.
    const auto r = strokeSequence (7, 2 + cells * drawsPerCell + cells + 1);

    setStrokeSeed (1234);  // the builder seeds itself
    auto grid = chalkgrid::buildFillGrid (*sheet, smallSettings (7));

    ASSERT_EQ (grid.sprites.size(), (size_t) cells);
    EXPECT_FLOAT_EQ (grid.offset[0], r[0] * 20.0f);
    EXPECT_FLOAT_EQ (grid.offset[1], r[1] * 20.0f);
    // The shuffle took exactly one draw per sprite.
    EXPECT_EQ (nextStrokeRandom(), r.back());

    // Cell (row, c) uses rx, ry at 2 + 5 i; centred on int (rx Sz - Sz / 2 + c step).
    std::multiset<std::pair<int, int>> expected, actual;

    for (int row = 0; row <= 2; ++row)
    {
        for (int c = 0; c <= 2; ++c)
        {
            const size_t i = (size_t) (2 + (row * 3 + c) * drawsPerCell);
            const int x = (int) (r[i] * 10.0f - 5.0f + (float) (c * 10));
            const int y = (int) (r[i + 1] * 10.0f - 5.0f + (float) (row * 10));
            expected.insert ({ x, y });
        }
    }

    for (const auto& sprite : grid.sprites)
    {
        actual.insert (centreOf (*sprite));
        EXPECT_FLOAT_EQ (sprite->size[0], 10.0f);
        EXPECT_FLOAT_EQ (sprite->size[1], 10.0f);
        EXPECT_FLOAT_EQ (sprite->opacity, 1.0f);
        // No direction map: the angle 0 turned a quarter.
        EXPECT_FLOAT_EQ (sprite->rotation, (float) gridQuarterTurn);
        // Texture strength rand x 0.85 P + 0.15 with P = 0.
        EXPECT_FLOAT_EQ (sprite->textureStrength, 0.15f);
    }

    EXPECT_EQ (actual, expected);
}

TEST (ChalkGrid, SameSeedSameGridAndJitterConsumesItsDraws)
{
    auto sheet = makeSheet ({ { 30, 10 }, { 10, 20 }, { 12, 12 } });
    auto settings = smallSettings (42);
    settings.width = 64.0f;
    settings.height = 48.0f;
    settings.variation = 0.5f;

    auto describe = [] (const chalkgrid::Grid& grid)
    {
        std::vector<std::tuple<float, float, float, float, int>> list;

        for (const auto& s : grid.sprites)
            list.emplace_back (s->position[0], s->position[1], s->size[0], s->size[1], s->frameIndex);

        return list;
    };

    const auto first = chalkgrid::buildFillGrid (*sheet, settings);
    const float after = nextStrokeRandom();
    const auto second = chalkgrid::buildFillGrid (*sheet, settings);
    EXPECT_EQ (describe (first), describe (second));
    EXPECT_EQ (first.offset[0], second.offset[0]);
    EXPECT_EQ (after, nextStrokeRandom());

    // A jitter that draws twice moves every later draw: the grid differs, and
    // the colour it writes reaches the sprite.
    settings.jitter = [] (PackedColor& c) { nextStrokeRandom(); nextStrokeRandom(); c = packed::make (255, 1, 2, 3); };
    const auto jittered = chalkgrid::buildFillGrid (*sheet, settings);
    EXPECT_NE (describe (jittered), describe (first));
    EXPECT_EQ (jittered.sprites.front()->color, packed::make (255, 1, 2, 3));
}

TEST (ChalkGrid, AGridMadeOverSeveralThreadsIsTheGridMadeOnOne)
{
    // Large enough to be split into bands of rows: every sprite must come out
    // as one thread makes it, in the same place of the list, band edges and
    // left-out sprites included.
    auto sheet = makeSheet ({ { 10, 10 }, { 10, 30 }, { 30, 12 } });
    std::unique_ptr<SxImageRgbaBytes> colours (new SxImageRgbaBytes (300, 167));
    std::unique_ptr<SxImageRgbaBytes> directions (new SxImageRgbaBytes (600, 333));
    SxImageAlphaByte edges (300, 167);

    for (int y = 0; y < directions->height; ++y)
        for (int x = 0; x < directions->width; ++x)
        {
            directions->setPixel (packed::make ((uint8_t) (x * 7), (uint8_t) (y * 3), (uint8_t) (x + y), (uint8_t) (x * y)), x, y);

            if (x < colours->width && y < colours->height)
            {
                colours->setPixel (packed::make (255, (uint8_t) (x * 5), (uint8_t) (y * 11), (uint8_t) (x ^ y)), x, y);
                edges.getRow (y)[x] = (uint8_t) ((x * 13) ^ (y * 7));
            }
        }

    struct Case
    {
        const char* name;
        bool maps, detail;
        float colourRatio, pressure, density, variation, lengthFactor;
    };

    const Case cases[] = {
        { "no maps",                       false, false, 1.0f,        0.0f, 1.0f, 0.0f, 1.0f },
        // A short length leaves the tall frame under a pixel wide: those sprites are left out.
        { "maps, some sprites left out",   true,  false, 1.0f / 3.0f, 0.5f, 1.0f, 0.7f, 0.2f },
        { "smaller colours, dense",        true,  false, 0.5f,        1.0f, 1.5f, 1.0f, 1.3f },
        // Faint edges leave sprites out.
        { "detail",                        true,  true,  1.0f / 3.0f, 0.3f, 0.7f, 0.5f, 1.0f },
    };

    chalkgrid::DetailSettings detail;
    detail.edges = &edges;
    detail.darkOpacity = true;

    chalkgrid::Grid several;

    for (const auto& c : cases)
    {
        auto settings = smallSettings (21);
        settings.width = 900.0f;
        settings.height = 500.0f;
        settings.spriteSize = 12.0f;
        settings.pressure = c.pressure;
        settings.density = c.density;
        settings.variation = c.variation;
        settings.lengthFactor = c.lengthFactor;

        if (c.maps)
        {
            settings.colours = { colours.get(), c.colourRatio };
            settings.directions = { directions.get(), 600.0f / 900.0f, 333.0f / 500.0f };
        }

        const auto build = [&] (int threads)
        {
            setParallelRowsThreadLimit (threads);
            setStrokeSeed (5);  // the detail offset continues the sequence before
            auto grid = c.detail ? chalkgrid::buildDetailGrid (*sheet, settings, detail)
                                 : chalkgrid::buildFillGrid (*sheet, settings);
            setParallelRowsThreadLimit (0);
            return grid;
        };

        const auto one = build (1);
        const float afterOne = nextStrokeRandom();
        several = build (0);
        EXPECT_EQ (nextStrokeRandom(), afterOne) << c.name;
        ASSERT_GT (one.sprites.size(), 10000u) << c.name;
        ASSERT_EQ (several.sprites.size(), one.sprites.size()) << c.name;
        EXPECT_EQ (several.offset[0], one.offset[0]) << c.name;
        EXPECT_EQ (several.offset[1], one.offset[1]) << c.name;

        for (size_t k = 0; k < one.sprites.size(); ++k)
            ASSERT_TRUE (sameSprite (*one.sprites[k], *several.sprites[k])) << c.name << " " << k;
    }
}

TEST (ChalkGrid, SheetWithoutFramesDrawsNothingAndTakesNoDraws)
{
    SpriteSheet empty;
    setStrokeSeed (99);
    const auto expected = strokeSequence (99, 1).front();

    setStrokeSeed (99);
    EXPECT_TRUE (chalkgrid::buildFillGrid (empty, smallSettings (5)).sprites.empty());
    EXPECT_TRUE (chalkgrid::buildDetailGrid (empty, smallSettings (5), {}).sprites.empty());
    EXPECT_TRUE (chalkgrid::buildHatchGrid (empty, smallSettings (5), {}).sprites.empty());
    EXPECT_EQ (nextStrokeRandom(), expected);
}

TEST (ChalkGrid, DetailOffsetContinuesThePreviousSequenceAndEdgesDropSprites)
{
    auto sheet = makeSheet ({ { 10, 10 } });
    SxImageRgbaBytes colours (20, 20);
    colours.fill (packed::make (255, 255, 255, 255));

    // Left half: edge bytes of 2 (opacity 2 / 255 < 0.01, dropped); right half 255.
    SxImageAlphaByte edges (20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            edges.getRow (y)[x] = x < 10 ? 2 : 255;

    auto settings = smallSettings (3);
    settings.colours = { &colours, 1.0f };

    chalkgrid::DetailSettings detail;
    detail.edges = &edges;

    const auto before = strokeSequence (500, 2);
    setStrokeSeed (500);
    auto grid = chalkgrid::buildDetailGrid (*sheet, settings, detail);

    EXPECT_FLOAT_EQ (grid.offset[0], before[0] * 20.0f);
    EXPECT_FLOAT_EQ (grid.offset[1], before[1] * 20.0f);
    ASSERT_FALSE (grid.sprites.empty());

    for (const auto& sprite : grid.sprites)
    {
        EXPECT_GE (centreOf (*sprite).first, 10);
        EXPECT_FLOAT_EQ (sprite->opacity, 1.0f);
        EXPECT_EQ (sprite->color, packed::make (255, 255, 255, 255));
    }

    // The media colour with darker-is-stronger opacity: white gives nothing.
    detail.useMediaColour = true;
    detail.mediaColour = packed::make (255, 34, 34, 34);
    detail.darkOpacity = true;
    EXPECT_TRUE (chalkgrid::buildDetailGrid (*sheet, settings, detail).sprites.empty());

    colours.fill (packed::make (255, 0, 0, 0));
    grid = chalkgrid::buildDetailGrid (*sheet, settings, detail);
    ASSERT_FALSE (grid.sprites.empty());
    EXPECT_EQ (grid.sprites.front()->color, packed::make (255, 34, 34, 34));

    // A light stick's lines are the other way round: black gives nothing,
    // white full strokes.
    detail.darkOpacity = false;
    detail.lightOpacity = true;
    detail.mediaColour = packed::make (255, 242, 240, 234);
    EXPECT_TRUE (chalkgrid::buildDetailGrid (*sheet, settings, detail).sprites.empty());

    colours.fill (packed::make (255, 255, 255, 255));
    grid = chalkgrid::buildDetailGrid (*sheet, settings, detail);
    ASSERT_FALSE (grid.sprites.empty());

    for (const auto& sprite : grid.sprites)
        EXPECT_NEAR (sprite->opacity, 1.0f, 1.0e-3f);
}

// Strokes fainter than the floor are thinned out in proportion and the rest
// laid at the floor: far fewer strokes, about as much lead, and strokes at
// or above the floor as they were.
TEST (ChalkGrid, DetailOpacityFloorThinsFaintStrokesKeepingTheirLead)
{
    auto sheet = makeSheet ({ { 10, 10 } });
    SxImageRgbaBytes colours (400, 200);
    colours.fill (packed::make (255, 255, 255, 255));
    SxImageAlphaByte edges (400, 200);

    struct Case { const char* name; uint8_t edge; float keptShare; };
    const Case cases[] = {
        { "a tenth of the floor",   13,  0.1f },
        { "a half of the floor",    64,  0.5f },
        { "at the floor",          128,  1.0f },
        { "above the floor",       230,  1.0f },
    };

    for (const auto& c : cases)
    {
        for (int y = 0; y < 200; ++y)
            std::memset (edges.getRow (y), c.edge, 400);

        auto settings = settingsOver (colours, 8);

        chalkgrid::DetailSettings detail;
        detail.edges = &edges;

        setStrokeSeed (77);
        const auto all = chalkgrid::buildDetailGrid (*sheet, settings, detail);

        detail.opacityFloor = 128.0f / 255.0f;
        setStrokeSeed (77);
        const auto thinned = chalkgrid::buildDetailGrid (*sheet, settings, detail);

        ASSERT_GT (all.sprites.size(), 1000u) << c.name;
        const double share = (double) thinned.sprites.size() / (double) all.sprites.size();
        EXPECT_NEAR (share, c.keptShare, 0.05) << c.name;

        double leadAll = 0.0, leadThinned = 0.0;

        for (const auto& sprite : all.sprites)
            leadAll += sprite->opacity;

        for (const auto& sprite : thinned.sprites)
        {
            EXPECT_GE (sprite->opacity, detail.opacityFloor - 1.0e-6f) << c.name;
            leadThinned += sprite->opacity;
        }

        EXPECT_NEAR (leadThinned / leadAll, 1.0, 0.1) << c.name;
    }
}

TEST (ChalkGrid, AThinLineGetsStrokesAlongItAndATextureNone)
{
    // Light grey with a dark line one pixel wide down column 30.
    SxImageRgbaBytes colours (60, 60);
    colours.fill (packed::make (255, 200, 200, 200));
    for (int y = 0; y < 60; ++y)
        colours.setPixel (packed::make (255, 60, 60, 60), 30, y);

    const ThinLines lines (colours, 3);
    int lx = 0, ly = 0;
    ASSERT_TRUE (lines.strongestNear (27, 20, 4, 40, lx, ly));
    EXPECT_EQ (lx, 30);
    EXPECT_FALSE (lines.strongestNear (10, 20, 4, 40, lx, ly)) << "flat grey holds no line";

    auto sheet = makeSheet ({ { 10, 10 } });
    auto settings = smallSettings (4);
    settings.width = settings.height = 60.0f;
    settings.colours = { &colours, 1.0f };
    const auto plain = chalkgrid::buildFillGrid (*sheet, settings);

    // No map: the strokes lie at a quarter turn, down the line.
    settings.lines = &lines;
    const auto withLines = chalkgrid::buildFillGrid (*sheet, settings);
    ASSERT_GT (withLines.sprites.size(), plain.sprites.size());

    for (size_t i = plain.sprites.size(); i < withLines.sprites.size(); ++i)
    {
        const auto& sprite = *withLines.sprites[i];
        EXPECT_EQ (centreOf (sprite).first, 30);
        EXPECT_FLOAT_EQ (sprite.rotation, (float) gridQuarterTurn);
        EXPECT_EQ (sprite.color, packed::make (255, 60, 60, 60));
        EXPECT_LT (sprite.size[1], sprite.size[0]) << "thinner than a stroke";
    }

    // A fine checkerboard: lines beside lines everywhere, none standing alone.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            colours.setPixel (((x / 2 + y / 2) & 1) != 0 ? packed::make (255, 60, 60, 60) : packed::make (255, 200, 200, 200), x, y);

    const ThinLines texture (colours, 3);
    settings.lines = &texture;
    EXPECT_EQ (chalkgrid::buildFillGrid (*sheet, settings).sprites.size(), plain.sprites.size());
}

TEST (ChalkGrid, FlatCrossingTurnsSomeStrokesAcrossOnlyWhereThePhotoIsFlat)
{
    // Flat grey on the left, hard stripes four pixels wide on the right.
    SxImageRgbaBytes colours (120, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            colours.setPixel (x < 60 || ((x / 4) & 1) == 0 ? packed::make (255, 200, 200, 200)
                                                           : packed::make (255, 40, 40, 40), x, y);

    auto sheet = makeSheet ({ { 10, 10 } });
    auto settings = settingsOver (colours, 9);
    const auto along = chalkgrid::buildFillGrid (*sheet, settings);

    settings.flatCrossing = 0.5f;
    const auto crossing = chalkgrid::buildFillGrid (*sheet, settings);

    // The same strokes in the same places: only some turns differ (and a
    // turned stroke whose length runs off its edge is fainter, so where an
    // edge ends a few are thinned out; those are matched by their places).
    std::map<std::pair<int, int>, const Sprite*> alongAt;

    for (const auto& sprite : along.sprites)
        alongAt[centreOf (*sprite)] = sprite.get();
    int flat = 0, crossed = 0;

    for (size_t i = 0; i < along.sprites.size(); ++i)
    {
        const auto& a = *along.sprites[i];
        const auto& b = *crossing.sprites[i];
        ASSERT_EQ (centreOf (a), centreOf (b));
        EXPECT_FLOAT_EQ (a.rotation, (float) gridQuarterTurn) << "no map: all along one direction";
        const int x = centreOf (b).first;

        if (x >= 62)
        {
            EXPECT_FLOAT_EQ (b.rotation, (float) gridQuarterTurn) << "striped, at x " << x;
        }

        if (x <= 50)
        {
            ++flat;
            crossed += std::abs (b.rotation - (float) (2.0 * gridQuarterTurn)) < 1.0e-4f ? 1 : 0;
        }
    }

    ASSERT_GT (flat, 20);
    EXPECT_GT (crossed, flat / 4);
    EXPECT_LT (crossed, flat * 3 / 4);
}

// The rough line: a faint sketch value all over a sky of faint shading,
// laid at the floor, all along the map's one direction (the rain); a hard
// edge keeps its line along the map.
TEST (ChalkGrid, LineStrokesCrossOverAFaintGradientAndFollowAnEdge)
{
    // A sky shading 8 levels over the left 120 pixels; a dark bar at x 160..167.
    SxImageRgbaBytes colours (240, 80);
    SxImageAlphaByte edges (240, 80);

    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 240; ++x)
        {
            const auto sky = (uint8_t) (70 + x / 15);
            const bool bar = x >= 160 && x < 168;
            colours.setPixel (bar ? packed::make (255, 10, 10, 10) : packed::make (255, sky / 2, sky, 150), x, y);
            edges.getRow (y)[x] = x < 120 ? 40 : (std::abs (x - 164) <= 4 ? 255 : 0);
        }

    auto sheet = makeSheet ({ { 10, 10 } });
    auto settings = settingsOver (colours, 21);

    chalkgrid::DetailSettings detail;
    detail.edges = &edges;
    detail.opacityFloor = 0.75f;

    setStrokeSeed (5);
    const auto along = chalkgrid::buildDetailGrid (*sheet, settings, detail);
    settings.flatCrossing = 0.5f;
    setStrokeSeed (5);
    const auto crossing = chalkgrid::buildDetailGrid (*sheet, settings, detail);

    // The same strokes in the same places: only some turns differ (and a
    // turned stroke whose length runs off its edge is fainter, so where an
    // edge ends a few are thinned out; those are matched by their places).
    std::map<std::pair<int, int>, const Sprite*> alongAt;

    for (const auto& sprite : along.sprites)
        alongAt[centreOf (*sprite)] = sprite.get();

    struct Area { const char* name; int from, to; float leastCrossed, mostCrossed; };
    const Area areas[] = {
        { "faint gradient", 8, 110, 0.25f, 0.75f },
        { "the bar's edge", 160, 168, 0.0f, 0.0f },
    };

    for (const auto& area : areas)
    {
        int strokes = 0, crossed = 0;

        for (const auto& turned : crossing.sprites)
        {
            const auto& b = *turned;
            const auto match = alongAt.find (centreOf (b));

            if (match == alongAt.end())
                continue;

            EXPECT_FLOAT_EQ (match->second->rotation, (float) gridQuarterTurn);
            const int x = centreOf (b).first;

            if (x < area.from || x >= area.to)
                continue;

            ++strokes;
            crossed += std::abs (b.rotation - (float) (2.0 * gridQuarterTurn)) < 1.0e-4f ? 1 : 0;
        }

        ASSERT_GT (strokes, 10) << area.name;
        EXPECT_GE (crossed, (int) (area.leastCrossed * (float) strokes)) << area.name;
        EXPECT_LE (crossed, (int) std::ceil (area.mostCrossed * (float) strokes)) << area.name;
    }
}

TEST (ChalkGrid, ThinLineStrengthIsTheClosingOrOpeningOverTheSquare)
{
    // Noise against the plain definition: the square's extremes, clamped at
    // the borders, for widths narrower than, about and wider than the image.
    const int w = 23, h = 17;
    SxImageRgbaBytes colours (w, h);
    uint32_t state = 12345;
    std::vector<int> grey ((size_t) (w * h));

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            state = state * 1664525u + 1013904223u;
            const auto v = (uint8_t) (state >> 24);
            colours.setPixel (packed::make (255, v, v, v), x, y);
            grey[(size_t) (y * w + x)] = (v * 77 + v * 150 + v * 29) >> 8;
        }

    for (int lineWidth : { 2, 5, 12, 40 })
    {
        const int r = std::max (1, (lineWidth + 1) / 2);
        const auto square = [&] (const std::vector<int>& in, bool largest)
        {
            std::vector<int> out (in.size());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    int v = in[(size_t) (y * w + x)];
                    for (int v2 = std::max (0, y - r); v2 <= std::min (h - 1, y + r); ++v2)
                        for (int u = std::max (0, x - r); u <= std::min (w - 1, x + r); ++u)
                            v = largest ? std::max (v, in[(size_t) (v2 * w + u)]) : std::min (v, in[(size_t) (v2 * w + u)]);
                    out[(size_t) (y * w + x)] = v;
                }
            return out;
        };

        const auto closed = square (square (grey, true), false), opened = square (square (grey, false), true);
        const ThinLines lines (colours, lineWidth);
        int lx = 0, ly = 0;

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const size_t i = (size_t) (y * w + x);
                const int strength = std::max (closed[i] - grey[i], grey[i] - opened[i]);
                ASSERT_TRUE (lines.strongestNear (x, y, 0, strength, lx, ly)) << lineWidth << " " << x << "," << y;
                ASSERT_FALSE (lines.strongestNear (x, y, 0, strength + 1, lx, ly)) << lineWidth << " " << x << "," << y;
            }
    }
}

TEST (ChalkGrid, APlaneBoxMeanIsRunningSumsAlongRowsThenColumns)
{
    // The direction maps' pictures depend on the exact rounding: each row's
    // and each column's sum must take its values in this order, whatever
    // the bands, interleaved rows and paired columns do. Sizes around those
    // (odd widths, fewer rows than interleaved, a band and a bit) and radii
    // wider than the plane.
    const auto plain = [] (std::vector<float> plane, int w, int h, int r)
    {
        const double taps = 2 * r + 1;
        std::vector<float> across (plane.size());

        for (int y = 0; y < h; ++y)
        {
            const float* in = plane.data() + (size_t) (y * w);
            double sum = 0.0;
            for (int i = -r; i <= r; ++i)
                sum += in[std::clamp (i, 0, w - 1)];
            for (int x = 0; x < w; ++x)
            {
                across[(size_t) (y * w + x)] = (float) (sum / taps);
                sum += in[std::min (x + r + 1, w - 1)];
                sum -= in[std::max (x - r, 0)];
            }
        }

        for (int x = 0; x < w; ++x)
        {
            double sum = 0.0;
            for (int i = -r; i <= r; ++i)
                sum += across[(size_t) (std::clamp (i, 0, h - 1) * w + x)];
            for (int y = 0; y < h; ++y)
            {
                plane[(size_t) (y * w + x)] = (float) (sum / taps);
                sum += across[(size_t) (std::min (y + r + 1, h - 1) * w + x)];
                sum -= across[(size_t) (std::max (y - r, 0) * w + x)];
            }
        }

        return plane;
    };

    uint32_t state = 99;

    for (const auto& [w, h, r] : std::vector<std::tuple<int, int, int>> { { 1, 1, 1 }, { 7, 3, 2 }, { 5, 9, 6 },
                                                                           { 300, 5, 3 }, { 513, 11, 1 }, { 2, 6, 40 } })
    {
        std::vector<float> plane ((size_t) (w * h));
        for (auto& v : plane)
        {
            state = state * 1664525u + 1013904223u;
            v = (float) (state >> 8) / 16777216.0f * 3.0f - 1.0f;
        }

        const auto expected = plain (plane, w, h, r);
        chalkgrid::boxMeanOfPlane (plane, w, h, r);
        EXPECT_EQ (0, std::memcmp (expected.data(), plane.data(), plane.size() * sizeof (float))) << w << "x" << h << " r " << r;
    }
}

TEST (ChalkGrid, DigestTellsPhotosApart)
{
    auto photo = [] (int w, int h)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel (packed::make (255, (uint8_t) (x * 7), (uint8_t) (y * 3), (uint8_t) (x ^ y)), x, y);
        return image;
    };

    const auto a = photo (301, 200);
    const auto same = photo (301, 200);
    EXPECT_EQ (chalkgrid::digestOf (*a), chalkgrid::digestOf (*same));

    // One byte anywhere, including the odd bytes at a row's end.
    for (const auto& [x, y, channel] : { std::tuple<int, int, int> { 0, 0, 0 }, { 150, 100, 2 }, { 300, 199, 3 }, { 300, 37, 1 } })
    {
        const auto changed = photo (301, 200);
        changed->getRow (y)[x * 4 + channel] ^= 1;
        EXPECT_NE (chalkgrid::digestOf (*changed), chalkgrid::digestOf (*a)) << x << " " << y;
    }

    // The same bytes in another shape.
    SxImageRgbaBytes wide (200, 301), flat (301, 200);
    std::memcpy (wide.pixels, a->pixels, a->getNumBytes());
    std::memcpy (flat.pixels, a->pixels, a->getNumBytes());
    EXPECT_NE (chalkgrid::digestOf (wide), chalkgrid::digestOf (flat));
}
