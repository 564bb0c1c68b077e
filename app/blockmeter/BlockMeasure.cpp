/*
 * Finds the place in an enlarged picture where the outlines of its working pixels stand out most.
 * workingSizeOf gives the smaller size, edgesOf marks from it where a new working pixel begins
 * along each axis, and worstWindow sorts the horizontal and vertical neighbour differences into
 * those across an edge and those elsewhere. TileSums holds both groups per tile; it has to be
 * filled first and then integrated once before a window can be read from it.
 */
#include "BlockMeasure.h"
#include <algorithm>
#include <cmath>

namespace blockmeter
{
    void workingSizeOf (int width, int height, int longer, int& workingWidth, int& workingHeight) noexcept
    {
        // As the layers fit it: the bounds are the longer side less one, square.
        const long long w1 = width - 1, h1 = height - 1, side = longer - 1;

        // A side of one pixel makes w1 or h1 zero, and both serve as divisors below.
        if (w1 <= 0 || h1 <= 0)
        {
            workingWidth = width;
            workingHeight = height;
            return;
        }

        // Fitted to the width first, rounding down: 4000x3000 with longer 1501 gives side 1500 and
        // hf 1500 * 2999 / 3999 = 1124, so 1501x1125. The products can outgrow an int, hence long
        // long.
        long long wf = side, hf = side * h1 / w1;

        // An upright picture overshoots here and is fitted by its height: 3000x4000 gives hf 2000,
        // then wf 1124, so 1125x1501.
        if (hf > side)
        {
            wf = w1 * side / h1;
            hf = side;
        }

        workingWidth = (int) wf + 1;
        workingHeight = (int) hf + 1;
    }

    namespace
    {
        // Where each index starts a new working pixel.
        std::vector<bool> edgesOf (int size, int workingSize)
        {
            std::vector<bool> edges ((size_t) std::max (size, 0), false);
            // With size 8 and workingSize 4, k is 0.5 and indices 2, 4 and 6 are marked. Index 0
            // has no neighbour before it and stays false. At k = 1 every later index is an edge,
            // which leaves worstWindow nothing to compare with.
            const float k = (float) workingSize / (float) size;

            for (int i = 1; i < size; ++i)
                edges[(size_t) i] = (int) (k * (float) i) != (int) (k * (float) (i - 1));

            return edges;
        }

        // Sums over tiles of step x step pixels, then summed over the tiles
        // above and to the left, so a window's sum is four reads.
        struct TileSums
        {
            int columns = 0, rows = 0;
            std::vector<double> across, acrossCount, elsewhere, elsewhereCount;

            TileSums (int c, int r) : columns (c), rows (r)
            {
                // One column and row more than there are tiles: those at index 0 stay zero, so
                // windows at the left or top need no special case.
                const size_t n = (size_t) (c + 1) * (size_t) (r + 1);
                across.assign (n, 0.0);
                acrossCount.assign (n, 0.0);
                elsewhere.assign (n, 0.0);
                elsewhereCount.assign (n, 0.0);
            }

            size_t at (int c, int r) const noexcept { return (size_t) r * (size_t) (columns + 1) + (size_t) c; }

            void integrate()
            {
                // Works in place, row by row, so the left and upper entries are already totals
                // when read; the part they share is in both and comes off once. A second call
                // would sum the sums.
                for (auto* plane : { &across, &acrossCount, &elsewhere, &elsewhereCount })
                    for (int r = 1; r <= rows; ++r)
                        for (int c = 1; c <= columns; ++c)
                            (*plane)[at (c, r)] += (*plane)[at (c - 1, r)] + (*plane)[at (c, r - 1)] - (*plane)[at (c - 1, r - 1)];
            }

            // The window is tiles c0 to c1 - 1 and r0 to r1 - 1.
            double over (const std::vector<double>& plane, int c0, int r0, int c1, int r1) const noexcept
            {
                return plane[at (c1, r1)] - plane[at (c0, r1)] - plane[at (c1, r0)] + plane[at (c0, r0)];
            }
        };
    }

    BlockWindow worstWindow (const std::vector<float>& grey, int width, int height, int workingWidth, int workingHeight,
                             int windowWidth, int windowHeight, int step, double leastTexture)
    {
        BlockWindow worst;
        worst.x = 0;
        worst.y = 0;

        if (width < 2 || height < 2 || step < 1 || grey.size() < (size_t) width * (size_t) height)
            return worst;

        const auto columnEdges = edgesOf (width, workingWidth), rowEdges = edgesOf (height, workingHeight);
        // Rounded up, so that a partial tile at the right or bottom still counts: 1005 pixels at
        // step 10 make 101 tiles.
        TileSums sums ((width + step - 1) / step, (height + step - 1) / step);

        for (int y = 0; y < height; ++y)
        {
            const float* row = grey.data() + (size_t) y * (size_t) width;
            const float* above = y > 0 ? row - width : nullptr;

            for (int x = 0; x < width; ++x)
            {
                // A pair belongs to the tile of its right or lower pixel, so none is counted
                // twice.
                const size_t tile = sums.at (x / step + 1, y / step + 1);
                const auto add = [&] (float a, float b, bool acrossEdge)
                {
                    (acrossEdge ? sums.across : sums.elsewhere)[tile] += std::abs ((double) a - (double) b);
                    (acrossEdge ? sums.acrossCount : sums.elsewhereCount)[tile] += 1.0;
                };

                if (x > 0)
                    add (row[x], row[x - 1], columnEdges[(size_t) x]);

                if (above != nullptr)
                    add (row[x], above[x], rowEdges[(size_t) y]);
            }
        }

        sums.integrate();

        // Whole tiles only: 405 pixels at step 10 measure 400. A window larger than the picture
        // shrinks to its tiles.
        const int tilesWide = std::clamp (windowWidth / step, 1, sums.columns);
        const int tilesHigh = std::clamp (windowHeight / step, 1, sums.rows);

        for (int r = 0; r + tilesHigh <= sums.rows; ++r)
            for (int c = 0; c + tilesWide <= sums.columns; ++c)
            {
                const int c1 = c + tilesWide, r1 = r + tilesHigh;
                const double acrossCount = sums.over (sums.acrossCount, c, r, c1, r1);
                const double elsewhereCount = sums.over (sums.elsewhereCount, c, r, c1, r1);

                if (acrossCount < 1.0 || elsewhereCount < 1.0)
                    continue;

                const double across = sums.over (sums.across, c, r, c1, r1) / acrossCount;
                const double elsewhere = sums.over (sums.elsewhere, c, r, c1, r1) / elsewhereCount;

                // The second test matters when leastTexture is 0: a blank window would divide by
                // zero.
                if (elsewhere < leastTexture || elsewhere <= 0.0)
                    continue;

                const double ratio = across / elsewhere;

                // Strictly greater, so the first of equal windows stays, topmost and then
                // leftmost.
                if (ratio > worst.ratio)
                {
                    worst.x = c * step;
                    worst.y = r * step;
                    worst.across = across;
                    worst.elsewhere = elsewhere;
                    worst.ratio = ratio;
                }
            }

        return worst;
    }
}
