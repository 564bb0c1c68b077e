#pragma once

#include <algorithm>
#include <cstdint>

namespace chalkgrid
{
    // A value in 0..1 from mixed bits: neighbouring inputs give unrelated values.
    inline float hashedUnit (uint32_t h) noexcept
    {
        h ^= h >> 16; h *= 0x7feb352du;
        h ^= h >> 15; h *= 0x846ca68bu;
        h ^= h >> 16;
        return (float) (h >> 8) / 16777216.0f;
    }

    // A value in 0..1 that changes smoothly over a lattice of `cell` pixels:
    // one from the salt at each lattice corner, blended between with a
    // smooth step, so that neighbouring patches differ a little and none
    // meets the next at a seam.
    inline float latticeNoise (uint32_t salt, int u, int v, float cell) noexcept
    {
        const auto corner = [salt] (int x, int y)
        {
            return hashedUnit (salt ^ (uint32_t) x * 0x85ebca6bu ^ (uint32_t) y * 0xc2b2ae35u);
        };
        const auto smooth = [] (float t) { return t * t * (3.0f - 2.0f * t); };

        cell = std::max (cell, 1.0f);
        const float fx = (float) u / cell, fy = (float) v / cell;
        const int ix = (int) fx, iy = (int) fy;
        const float tx = smooth (fx - (float) ix), ty = smooth (fy - (float) iy);
        const float top = corner (ix, iy) + (corner (ix + 1, iy) - corner (ix, iy)) * tx;
        const float bottom = corner (ix, iy + 1) + (corner (ix + 1, iy + 1) - corner (ix, iy + 1)) * tx;
        return top + (bottom - top) * ty;
    }
}
