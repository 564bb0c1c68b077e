#pragma once

#include <cstdint>

namespace gen
{
    // Noise that repeats exactly across a tile: coordinates u, v run over
    // 0..1 for one tile and the lattice has a whole number of cells across
    // it, so opposite borders continue into each other without a seam.
    class TileNoise
    {
    public:
        explicit TileNoise (uint64_t seed) : seed ((uint32_t) (seed ^ (seed >> 32))) {}

        // Gradient noise, about -0.7..0.7, with cellsX by cellsY cells a tile.
        float gradient (float u, float v, int cellsX, int cellsY) const noexcept;
        // Sum of octaves, each with twice the cells of the one before,
        // weights falling by gain; normalised to about -1..1.
        float fbm (float u, float v, int cellsX, int cellsY, int octaves, float gain = 0.5f) const noexcept;
        // Distances (in cells) to the nearest and second nearest of one jittered point per cell.
        void worley (float u, float v, int cells, float& f1, float& f2, float jitter = 1.0f) const noexcept;

        uint32_t hash (int32_t x, int32_t y, uint32_t salt = 0) const noexcept;

        // gradient() for every point of a grid of gw by gh points, point (i, j) at
        // u = (i * step + 0.5) / w + du, v likewise: the same values, computed row by row.
        void gradientGrid (float* out, int gw, int gh, int step, int w, int h, float du, float dv, int cellsX, int cellsY) const;

    private:
        uint32_t seed;
    };

    // One-dimensional smooth value noise, 0..1, periodic over `cells` cells (unit period per cell).
    float valueNoise1D (uint64_t seed, float x, int cells) noexcept;
}

#include "GenImage.h"

namespace gen
{
    // TileNoise::fbm over a whole picture of w by h pixels (u = (x + 0.5) / w
    // + du). Octaves whose cells span many pixels are evaluated on a coarser
    // grid and interpolated, which is where the generators spend their time.
    Plane fbmPlane (const TileNoise& noise, int w, int h, int cellsX, int cellsY, int octaves,
                    float gain = 0.5f, float du = 0.0f, float dv = 0.0f);
}
