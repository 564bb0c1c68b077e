#pragma once

#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/FlatAreaDirections.h"
#include "layers/chalk/LatticeNoise.h"
#include "layers/chalk/ThinLineStrokes.h"
#include "foundation/FloatToInt.h"
#include "foundation/ParallelRows.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include <algorithm>
#include <cmath>
#include <vector>

// What the chalk grid builders share: a cell's stroke placed, turned and
// coloured from the photo, the tests of the photo about it, and the loop
// over the cells. Only the grid builders include it: the names are their
// files' own.
namespace chalkgrid
{
    namespace
    {
        constexpr double halfTurn = 3.14159265358979323846;
        constexpr double quarterTurn = halfTurn / 2.0;

        inline float rand() { return nextStrokeRandom(); }

        // A sprite of a grid's block: the block lets go of its memory at once.
        struct BlockSprite final : public Sprite
        {
            static void operator delete (void*) noexcept {}
        };

        inline void centreOn (Sprite& sprite, int x, int y) noexcept
        {
            sprite.setPosition ((float) x - sprite.size[0] * 0.5f, (float) y - sprite.size[1] * 0.5f);
        }

        inline bool keepsShape (const Sprite& sprite) noexcept
        {
            return sprite.size[0] >= 1.0f && sprite.size[1] >= 1.0f;
        }

        inline void colourFromSource (Sprite& sprite, const Settings& settings, int x, int y)
        {
            auto colour = settings.colours.colourAt (x, y);
            sprite.setOptions (brightnessOf (colour), 0.0f, 0.0f);

            if (settings.jitter)
                settings.jitter (colour);

            sprite.setColor (colour);
            sprite.setOpacity (1.0f);
        }

        inline float smoothStep (float from, float to, float v) noexcept
        {
            const float t = juce::jlimit (0.0f, 1.0f, (v - from) / (to - from));
            return t * t * (3.0f - 2.0f * t);
        }

        // A value in 0..1 of its own for each cell and layer of a grid.
        inline float cellValue (int seed, int row, int column, int layer) noexcept
        {
            return hashedUnit ((uint32_t) seed * 0x9e3779b9u ^ (uint32_t) row * 0x85ebca6bu ^ (uint32_t) column * 0xc2b2ae35u
                               ^ (uint32_t) layer * 0x27d4eb2fu);
        }

        // A value in 0..1 of its own for each layer that changes smoothly over
        // a lattice of `size` pixels: blended from cellValue at its corners.
        inline float patchValue (int seed, int layer, int x, int y, float size) noexcept
        {
            const float fx = (float) std::max (x, 0) / size, fy = (float) std::max (y, 0) / size;
            const int ix = (int) fx, iy = (int) fy;
            const float tx = smoothStep (0.0f, 1.0f, fx - (float) ix), ty = smoothStep (0.0f, 1.0f, fy - (float) iy);
            const int salt = layer + 8;
            const float top = cellValue (seed, iy, ix, salt) + (cellValue (seed, iy, ix + 1, salt) - cellValue (seed, iy, ix, salt)) * tx;
            const float bottom = cellValue (seed, iy + 1, ix, salt)
                                 + (cellValue (seed, iy + 1, ix + 1, salt) - cellValue (seed, iy + 1, ix, salt)) * tx;
            return top + (bottom - top) * ty;
        }

        // Whether the photo is flat about (x, y): its brightness a stroke's
        // half length away on either side, both ways, within a few levels.
        inline bool flatAround (const Settings& settings, int x, int y, int reach) noexcept
        {
            constexpr float fewLevels = 12.0f / 255.0f;
            const float b[] = { brightnessOf (settings.colours.colourAt (x - reach, y)),
                                brightnessOf (settings.colours.colourAt (x + reach, y)),
                                brightnessOf (settings.colours.colourAt (x, y - reach)),
                                brightnessOf (settings.colours.colourAt (x, y + reach)),
                                brightnessOf (settings.colours.colourAt (x, y)) };
            const auto [low, high] = std::minmax_element (std::begin (b), std::end (b));
            return *high - *low < fewLevels;
        }

        // flatAround with the lines a pencil draws as lines taken out, as a
        // wire across a sky leaves it flat: samples on such a line are left
        // out, and a stroke centred on one takes its darkness from the samples
        // beside it where they are lighter (a speck, an eye, is no such line
        // and keeps its hatching).
        inline bool flatBesideLines (const Settings& settings, int x, int y, int reach, float& darkness) noexcept
        {
            constexpr float fewLevels = 12.0f / 255.0f;
            const int at[5][2] = { { x, y }, { x - reach, y }, { x + reach, y }, { x, y - reach }, { x, y + reach } };
            float low = 1.0f, high = 0.0f, sum = 0.0f;
            int count = 0;

            for (int i = 1; i < 5; ++i)
                if (! onPencilLine (settings, at[i][0], at[i][1]))
                {
                    const float b = brightnessOf (settings.colours.colourAt (at[i][0], at[i][1]));
                    low = std::min (low, b);
                    high = std::max (high, b);
                    sum += b;
                    ++count;
                }

            if (count == 0)
                return false;

            if (onPencilLine (settings, x, y))
            {
                darkness = std::min (darkness, 1.0f - sum / (float) count);
                return high - low < fewLevels;
            }

            const float b = brightnessOf (settings.colours.colourAt (x, y));
            return std::max (high, b) - std::min (low, b) < fewLevels;
        }

        // Whether the photo only shades gently about (x, y): across a stroke's
        // half length either way its brightness changes by less than twice a
        // few levels and bends by less than a few (no edge, no line), as a
        // sky's gradient does.
        inline bool shadesGentlyAround (const Settings& settings, int x, int y, int reach) noexcept
        {
            constexpr float fewLevels = 12.0f / 255.0f;
            const float c = brightnessOf (settings.colours.colourAt (x, y));
            const float l = brightnessOf (settings.colours.colourAt (x - reach, y));
            const float r = brightnessOf (settings.colours.colourAt (x + reach, y));
            const float u = brightnessOf (settings.colours.colourAt (x, y - reach));
            const float d = brightnessOf (settings.colours.colourAt (x, y + reach));
            return std::abs (r - l) < 2.0f * fewLevels && std::abs (d - u) < 2.0f * fewLevels
                   && std::abs (l + r - 2.0f * c) < fewLevels && std::abs (u + d - 2.0f * c) < fewLevels;
        }

        // The further turn of the stroke at (x, y) of a cell: a quarter in the
        // settings' share of cells where the photo is flat about it, and with
        // a spread each its own turn besides, also where it only shades
        // gently over a flat area (a sky's gradient, where strokes laid one
        // way fell into parallel dashes). Both go by values of the cell's
        // own, so the strokes' places and the generator's sequence stay as
        // they were.
        inline double flatCrossingTurn (const Settings& settings, int row, int c, int x, int y, int reach) noexcept
        {
            if (settings.flatCrossing <= 0.0f)
                return 0.0;

            const bool across = cellValue (settings.seed, row, c, 2) < settings.flatCrossing;

            if (settings.flatCrossingSpread <= 0.0f)
                return across && flatAround (settings, x, y, reach) ? quarterTurn : 0.0;

            const double own = (double) settings.flatCrossingSpread * (2.0 * (double) cellValue (settings.seed, row, c, 3) - 1.0);

            if (flatAround (settings, x, y, reach))
                return across ? quarterTurn + 2.0 * own : own;

            return settings.flatAreas != nullptr ? own * (double) settings.flatAreas->flatnessAt (x, y) : 0.0;
        }

        inline bool shows (const Sprite& sprite) noexcept
        {
            return sprite.opacity > 0.01f && keepsShape (sprite);
        }

        inline BlockSprite asBlockSprite (const Sprite& from)
        {
            BlockSprite sprite;
            static_cast<Sprite&> (sprite) = from;
            return sprite;
        }

        // Turned along the photo's strokes at (x, y).
        inline void turnAlong (Sprite& sprite, const Settings& settings, int x, int y, double extra)
        {
            const float angle = settings.flatAreas != nullptr ? settings.flatAreas->angleAt (x, y)
                                                              : settings.directions.angleAt (x, y, settings.width, settings.height);
            sprite.setRotation ((float) ((double) angle + quarterTurn + extra));
        }

        // The edge byte a line stroke at (x, y), turned by rotation, is drawn
        // at: the least of the edge under its centre and the edge's mean
        // along its length. A speck of an edge shorter than a stroke (noise
        // in a dark shadow, a pupil's glint) is found by the few strokes of
        // the dense grid about it, each turned its own way round it, and
        // they crossed there as an X, a K or a Y at the photo's own place
        // in every style; strokes lying along an edge keep their strength.
        inline int edgeAlong (const SxImageAlphaByte* edges, const Settings& settings, int x, int y, float rotation,
                       float length) noexcept
        {
            if (edges == nullptr || ! edges->hasPixels() || settings.colours.image == nullptr)
                return 0;

            const auto edgeAt = [&] (int px, int py)
            {
                int cx, cy;
                settings.colours.clampedPosition (px, py, cx, cy);
                return cx < edges->width && cy < edges->height ? (int) edges->getRow (cy)[cx] : 0;
            };

            const int centre = edgeAt (x, y);

            if (centre == 0)
                return 0;

            const float dx = std::cos (rotation) * 0.5f * length, dy = std::sin (rotation) * 0.5f * length;
            int sum = centre;

            for (const float t : { -1.0f, -0.5f, 0.5f, 1.0f })
                sum += edgeAt (truncToInt ((double) ((float) x + t * dx)), truncToInt ((double) ((float) y + t * dy)));

            return std::min (centre, sum / 5);
        }

        // Five draws a cell, in the grid's order: rx, ry, the frame, the size and the strength.
        constexpr size_t drawsPerCell = 5;

        // One sprite a cell over (rows + 1) x (cols + 1) cells, rows outer:
        // makeCell (sprite, row, c, draws, shown) makes it and says whether it
        // shows; those that do not are left out of the list. It may instead
        // add sprites of its own to shown, its row's list. Each is made aside and
        // only those that show go into the block: a grid of thin strokes has
        // many times more cells than strokes that show, and a block for every
        // cell was most of such a render's time.
        // extraRoom: sprites the block is to hold after the cells' (from
        // index grid.sprites.size() on).
        template <typename MakeCell>
        void buildCells (Grid& grid, const GridSize& size, const Settings& settings, float stepY, MakeCell&& makeCell,
                         size_t extraRoom = 0)
        {
            const size_t cols = (size_t) size.cols + 1;
            const size_t count = cols * ((size_t) size.rows + 1);
            std::vector<std::vector<BlockSprite>> shownRows ((size_t) size.rows + 1);

            const auto make = [&] (size_t index, const float* r)
            {
                BlockSprite sprite;
                auto& shown = shownRows[index / cols];

                if (makeCell (sprite, (int) (index / cols), (int) (index % cols), r, shown))
                    shown.push_back (sprite);
            };

            if (settings.jitter)
            {
                // The jitter draws in between: one cell after another.
                for (size_t index = 0; index < count; ++index)
                {
                    float r[drawsPerCell];

                    for (auto& draw : r)
                        draw = rand();

                    make (index, r);
                }
            }
            else
            {
                // Every draw is made first, in the grid's order; the sprites
                // are then made from them over bands of rows.
                std::vector<float> draws (count * drawsPerCell);

                for (auto& draw : draws)
                    draw = rand();

                const int reach = (int) std::ceil (0.5f * settings.spriteSize) + 1;
                const auto rowOf = [stepY] (int row) { return truncToInt ((double) ((float) row * stepY)); };

                parallelForRows (size.rows + 1, (int64_t) cols * 64, [&] (int firstRow, int endRow)
                {
                    RowPrefetcher colourRows (settings.colours.image, settings.colours.k, rowOf (firstRow) - reach);
                    RowPrefetcher directionRows (settings.directions.image, settings.directions.my, rowOf (firstRow) - reach);

                    for (int row = firstRow; row < endRow; ++row)
                    {
                        colourRows.upTo (rowOf (row) + reach);
                        directionRows.upTo (rowOf (row) + reach);

                        for (size_t index = (size_t) row * cols, end = index + cols; index < end; ++index)
                            make (index, draws.data() + index * drawsPerCell);
                    }
                });
            }

            size_t shown = 0;

            for (const auto& row : shownRows)
                shown += row.size();

            grid.block.allocate (grid.sprites, shown + extraRoom);
            grid.sprites.resize (shown);
            size_t index = 0;

            for (auto& row : shownRows)
            {
                for (const auto& sprite : row)
                {
                    grid.sprites[index].reset (grid.block.make (index, sprite));
                    ++index;
                }

                std::vector<BlockSprite>().swap (row);
            }
        }

        inline size_t cellCount (const GridSize& size) noexcept
        {
            return ((size_t) size.cols + 1) * ((size_t) size.rows + 1);
        }
    }
}
