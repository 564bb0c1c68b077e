#pragma once

#include "ImageRegion.h"
#include "FloatToInt.h"
#include <algorithm>
#include <cmath>
#include <optional>

// The whole-pixel rectangle that a region's loops visit: columns from
// trunc(left) while the column is at most right, rows likewise, kept inside
// 0..limitWidth - 1 and 0..limitHeight - 1 so that a careless region can never
// reach outside the buffers. Inclusive ends.
struct RegionSpan
{
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;

    bool isEmpty() const noexcept { return x1 < x0 || y1 < y0; }
    int getWidth() const noexcept { return x1 - x0 + 1; }

    static int lastAtMost (float v) noexcept
    {
        return v == v ? truncToInt (std::floor ((double) v)) : INT_MIN;
    }

    static RegionSpan of (const ImageRegion& r, int limitWidth, int limitHeight) noexcept
    {
        RegionSpan s;

        if (! (r.left == r.left) || ! (r.top == r.top))
            return s;

        s.x0 = std::max (truncToInt (r.left), 0);
        s.y0 = std::max (truncToInt (r.top), 0);
        s.x1 = std::min (lastAtMost (r.right), limitWidth - 1);
        s.y1 = std::min (lastAtMost (r.bottom), limitHeight - 1);
        return s;
    }

    static RegionSpan of (const std::optional<ImageRegion>& r, int limitWidth, int limitHeight) noexcept
    {
        if (! r.has_value())
            return { 0, 0, limitWidth - 1, limitHeight - 1 };

        return of (*r, limitWidth, limitHeight);
    }
};

// The source rows (or columns) an area-average target row (or column) draws
// from, the target's edges at a and b in source pixels: start <= i < end,
// end limited to the source size. Empty when an edge is not a number.
struct AreaSpan
{
    int start = 0, end = 0;

    int count() const noexcept { return end > start ? end - start : 0; }

    static AreaSpan of (float a, float b, int sourceSize) noexcept
    {
        float end = a < b ? b : a + 1.0f;
        end = std::min (end, (float) sourceSize);

        if (! (a == a) || ! (end == end))
            return {};

        // Integers i with i < end are those below ceil (end).
        return { truncToInt (a), truncToInt (std::ceil ((double) end)) };
    }
};

// Rounded division by 255 for 0 <= v <= 65025.
inline int div255 (int v) noexcept
{
    const int t = v + 128;
    return (t + (t >> 8)) >> 8;
}

// alpha x (other / 255) truncated, in single precision, for every pair of
// bytes: values[other][alpha]. Built once for the process.
struct AlphaProductTable
{
    uint8_t values[256][256];

    AlphaProductTable() noexcept
    {
        for (int o = 0; o < 256; ++o)
        {
            const float f = (float) o / 255.0f;

            for (int a = 0; a < 256; ++a)
                values[o][a] = (uint8_t) (int) ((float) a * f);
        }
    }
};

inline const AlphaProductTable& getAlphaProducts()
{
    static const AlphaProductTable table;
    return table;
}
