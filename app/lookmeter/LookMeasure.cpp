/*
 * Measures the texture of a render in grey levels, mostly as each pixel's difference from its
 * surroundings. findFlattestWindow picks a calm square of the photo, and measureWindow takes such
 * a square and reports how much light dash, texture and common direction a render has there.
 * darkSpeckPercent works on the whole render instead and compares with a median. boxMean supplies
 * the surroundings for the first two; no state outlives a call.
 */
#include "LookMeasure.h"
#include <algorithm>
#include <cmath>

namespace lookmeter
{
    namespace
    {
        // The neighbourhood a mark is lighter or darker than: wider than a
        // gap between strokes, narrower than the shading of a sky.
        constexpr int neighbourhoodRadius = 7;
        // How many levels a pixel must be lighter than its neighbourhood's mean to count as part
        // of a dash.
        constexpr float dashLevels = 40.0f;
    }

    // Averages along rows, then averages those results along columns, which equals the mean of the
    // full square: at radius 7 that is 30 reads a pixel instead of 225. Beyond the border the edge
    // pixel repeats, so a row starting 10, 40 gives (10 + 10 + 40) / 3 = 20 at radius 1.
    GreyPlane boxMean (const GreyPlane& plane, int radius)
    {
        const int w = plane.width, h = plane.height;
        GreyPlane across (w, h), out (w, h);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += plane.at (std::clamp (x + k, 0, w - 1), y);
                across.at (x, y) = sum / (float) (2 * radius + 1);
            }

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += across.at (x, std::clamp (y + k, 0, h - 1));
                out.at (x, y) = sum / (float) (2 * radius + 1);
            }

        return out;
    }

    Window findFlattestWindow (const GreyPlane& photo, int size, int step, float brightest)
    {
        const int w = photo.width, h = photo.height;
        // Reduced before anything uses it: sumOver reads size by reference, and a window wider
        // than the picture would index past the tables.
        size = std::min ({ size, w, h });
        const auto mean = boxMean (photo, 4);

        // Summed-area table of the detail's magnitude, so every window costs four reads.
        std::vector<double> table ((size_t) (w + 1) * (size_t) (h + 1), 0.0), levels (table.size(), 0.0);
        // The tables have an extra row and column of zeros in front, so pixel x, y is stored at x
        // + 1, y + 1.
        auto index = [w] (int x, int y) { return (size_t) y * (size_t) (w + 1) + (size_t) x; };
        auto sumOver = [&] (const std::vector<double>& t, int x, int y)
        {
            return t[index (x + size, y + size)] - t[index (x, y + size)] - t[index (x + size, y)] + t[index (x, y)];
        };

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                table[index (x + 1, y + 1)] = std::abs (photo.at (x, y) - mean.at (x, y)) + table[index (x, y + 1)]
                                            + table[index (x + 1, y)] - table[index (x, y)];
                levels[index (x + 1, y + 1)] = photo.at (x, y) + levels[index (x, y + 1)] + levels[index (x + 1, y)] - levels[index (x, y)];
            }

        // Stays the top left window if every candidate is brighter than allowed.
        Window best { 0, 0, size };
        double lowest = -1;

        // A step of 0 would never advance. Only multiples of the step are tried, so the last
        // pixels at the right and bottom may lie in no window.
        for (int y = 0; y + size <= h; y += std::max (1, step))
            for (int x = 0; x + size <= w; x += std::max (1, step))
            {
                // Compares sums instead of means: at size 100 and brightest 200 the limit is
                // 2000000.
                if (sumOver (levels, x, y) > (double) brightest * size * size)
                    continue;

                const double detail = sumOver (table, x, y);
                // lowest is -1 until a window has passed, as a real sum is never negative. Of
                // equal windows the first stays.
                if (lowest < 0 || detail < lowest)
                {
                    lowest = detail;
                    best = { x, y, size };
                }
            }

        return best;
    }

    LookNumbers measureWindow (const GreyPlane& render, Window window)
    {
        const auto mean = boxMean (render, neighbourhoodRadius);
        LookNumbers numbers;
        double count = 0, sum = 0, sumSquares = 0, dashes = 0;
        double jxx = 0, jxy = 0, jyy = 0;

        // Kept one pixel off the render's border, where the gradient would read outside. The mean
        // was taken over the whole render, so pixels at the window's rim still see what lies
        // beyond it.
        const int x0 = std::max (1, window.x), y0 = std::max (1, window.y);
        const int x1 = std::min (render.width - 1, window.x + window.size), y1 = std::min (render.height - 1, window.y + window.size);

        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const double detail = render.at (x, y) - mean.at (x, y);
                sum += detail;
                sumSquares += detail * detail;
                dashes += detail >= dashLevels ? 1 : 0;
                count += 1;

                const double gx = 0.5 * (render.at (x + 1, y) - render.at (x - 1, y));
                const double gy = 0.5 * (render.at (x, y + 1) - render.at (x, y - 1));
                jxx += gx * gx;
                jxy += gx * gy;
                jyy += gy * gy;
            }

        // A window outside the render or in its outermost pixels leaves nothing to divide by; the
        // numbers keep their defaults.
        if (count == 0)
            return numbers;

        // The details need not average to zero inside the window, so their mean is taken out of
        // the spread.
        const double m = sum / count;
        numbers.dashPercent = (float) (100.0 * dashes / count);
        numbers.textureStrength = (float) std::sqrt (std::max (0.0, sumSquares / count - m * m));
        // Coherence of the window's structure tensor: marks at one angle give
        // gradients that all point one way.
        const double energy = jxx + jyy;
        // Upright stripes have only jxx and give 1; a right-angled hatch with jxx equal to jyy and
        // jxy 0 gives 0. A flat window has no energy and counts as unaligned.
        numbers.alignment = energy > 0 ? (float) (std::hypot (jxx - jyy, 2.0 * jxy) / energy) : 0.0f;
        return numbers;
    }

    float darkSpeckPercent (const GreyPlane& render, int radius, float levels)
    {
        const int w = render.width, h = render.height;

        if (w == 0 || h == 0)
            return 0.0f;

        // A histogram of whole levels slid along each row: the median of a
        // square at every pixel without sorting it.
        const auto level = [&] (int x, int y) { return std::clamp ((int) std::lround (render.at (x, y)), 0, 255); };
        // At radius 2 the square has 25 pixels and half is 12, so the median is the 13th value in
        // order.
        const int side = 2 * radius + 1, half = side * side / 2;
        double specks = 0;

        for (int y = 0; y < h; ++y)
        {
            // Started afresh for each row; within a row only one column leaves and one enters per
            // pixel.
            int histogram[256] = {};
            const auto addColumn = [&] (int x, int step)
            {
                const int cx = std::clamp (x, 0, w - 1);
                for (int k = -radius; k <= radius; ++k)
                    histogram[level (cx, std::clamp (y + k, 0, h - 1))] += step;
            };

            for (int x = -radius; x <= radius; ++x)
                addColumn (x, 1);

            for (int x = 0; x < w; ++x)
            {
                if (x > 0)
                {
                    // The column is clamped exactly as when it was added, so what comes off is
                    // what went in and no count turns negative.
                    addColumn (x - radius - 1, -1);
                    addColumn (x + radius, 1);
                }

                int median = 0;
                // Climbs until more than half the square is covered, which happens by level 255
                // since all its pixels are in the histogram. With one pixel at 50 and eight at
                // 200, half is 4: seen is 1 at level 50 and 9 at 200, so the median is 200. At
                // levels 30 the pixel of 50 is then a speck, being under 170.
                for (int seen = histogram[0]; seen <= half; seen += histogram[++median]) {}

                specks += render.at (x, y) <= (float) median - levels ? 1 : 0;
            }
        }

        return (float) (100.0 * specks / ((double) w * (double) h));
    }
}
