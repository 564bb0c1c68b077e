/*
 * Computes repeatable noise that closes on itself at the tile's edges. Lattice coordinates are
 * wrapped to the cell count and hashed with mix, so a corner on one edge gets the same random
 * value as its partner on the opposite edge. gradient evaluates one point and fbm sums octaves of
 * it; gradientGrid evaluates a whole grid of points on the same lattice, and fbmPlane sums those
 * grids into a plane. The random values depend only on the seed and the lattice, never on earlier
 * calls.
 */
#include "TileNoise.h"
#include <cmath>
#include <vector>

namespace gen
{
    namespace
    {
        // Each step can be undone (shifts with XOR, and multiplications by odd numbers), so
        // different inputs never give the same output. Zero stays zero.
        inline uint32_t mix (uint32_t h) noexcept
        {
            h ^= h >> 16; h *= 0x7feb352dU;
            h ^= h >> 15; h *= 0x846ca68bU;
            h ^= h >> 16;
            return h;
        }

        // The % operator keeps the sign of i, so negative results are lifted by n: wrap (-1, 8)
        // gives 7. n must be above zero.
        inline int wrap (int i, int n) noexcept
        {
            i %= n;
            return i < 0 ? i + n : i;
        }

        // Runs from 0 to 1 with first and second derivatives of zero at both ends, so neighbouring
        // cells join without a visible crease.
        inline float fade (float t) noexcept { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

        // 256 unit gradients evenly round the circle: a table instead of a sine and cosine per corner.
        struct GradientTable
        {
            GradientTable()
            {
                for (int i = 0; i < 256; ++i)
                {
                    x[i] = (float) std::cos (i * (6.283185307179586 / 256.0));
                    y[i] = (float) std::sin (i * (6.283185307179586 / 256.0));
                }
            }
            float x[256], y[256];
        };

        // Filled during static initialisation and only read afterwards; static initialisers in
        // other source files must not evaluate noise, as the table may not be filled yet.
        const GradientTable gradients;
    }

    // Nesting the mixes makes the order of x and y count. The coordinates are not wrapped here, so
    // a caller that needs a seamless tile must wrap them first.
    uint32_t TileNoise::hash (int32_t x, int32_t y, uint32_t salt) const noexcept
    {
        return mix ((uint32_t) x * 0x8da6b343U ^ mix ((uint32_t) y * 0xd8163841U ^ mix (seed + salt * 0x9e3779b9U)));
    }

    // Blends the four corner gradients, each dotted with the offset from its corner; the result is
    // 0 at every lattice point. With 4 cells, u = 0.99 gives x = 3.96, between corner 3 and corner
    // 0, which closes the tile.
    float TileNoise::gradient (float u, float v, int cellsX, int cellsY) const noexcept
    {
        const float x = u * (float) cellsX, y = v * (float) cellsY;
        const float fx = std::floor (x), fy = std::floor (y);
        const int ix0 = wrap ((int) fx, cellsX), iy0 = wrap ((int) fy, cellsY);
        const int ix1 = ix0 + 1 == cellsX ? 0 : ix0 + 1, iy1 = iy0 + 1 == cellsY ? 0 : iy0 + 1;
        const float tx = x - fx, ty = y - fy;
        // One salt per lattice size, so octaves and anisotropic lattices do not repeat each other.
        const uint32_t salt = mix (seed ^ ((uint32_t) cellsX * 0x27d4eb2dU + (uint32_t) cellsY * 0x165667b1U));
        const uint32_t rx0 = (uint32_t) ix0 * 0x8da6b343U, rx1 = (uint32_t) ix1 * 0x8da6b343U;
        // The salt goes into the y half alone, yet reaches all four corners, since each one XORs
        // an x half with a y half.
        const uint32_t ry0 = (uint32_t) iy0 * 0xd8163841U + salt, ry1 = (uint32_t) iy1 * 0xd8163841U + salt;

        auto corner = [] (uint32_t h, float dx, float dy)
        {
            h = mix (h);
            return gradients.x[h & 255] * dx + gradients.y[h & 255] * dy;
        };

        const float a = corner (rx0 ^ ry0, tx, ty), b = corner (rx1 ^ ry0, tx - 1, ty);
        const float c = corner (rx0 ^ ry1, tx, ty - 1), d = corner (rx1 ^ ry1, tx - 1, ty - 1);
        const float sx = fade (tx), sy = fade (ty);
        const float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
        return top + (bottom - top) * sy;
    }

    // Gives what gradient gives at the centre of every step-th pixel, shifted by du and dv; out
    // must hold gw * gh floats, row by row. The column terms are worked out once and reused for
    // every row, leaving only hashing and blending in the inner loop.
    void TileNoise::gradientGrid (float* out, int gw, int gh, int step, int w, int h, float du, float dv, int cellsX, int cellsY) const
    {
        // Must stay the same formula as in gradient, or fbm and fbmPlane would draw different
        // patterns from one seed.
        const uint32_t salt = mix (seed ^ ((uint32_t) cellsX * 0x27d4eb2dU + (uint32_t) cellsY * 0x165667b1U));
        std::vector<uint32_t> rx0 ((size_t) gw), rx1 ((size_t) gw);
        std::vector<float> tx ((size_t) gw), sx ((size_t) gw);

        for (int i = 0; i < gw; ++i)
        {
            const float x = (((float) (i * step) + 0.5f) / (float) w + du) * (float) cellsX;
            const float fx = std::floor (x);
            const int ix0 = wrap ((int) fx, cellsX), ix1 = ix0 + 1 == cellsX ? 0 : ix0 + 1;
            rx0[(size_t) i] = (uint32_t) ix0 * 0x8da6b343U;
            rx1[(size_t) i] = (uint32_t) ix1 * 0x8da6b343U;
            tx[(size_t) i] = x - fx;
            sx[(size_t) i] = fade (x - fx);
        }

        for (int j = 0; j < gh; ++j)
        {
            const float y = (((float) (j * step) + 0.5f) / (float) h + dv) * (float) cellsY;
            const float fy = std::floor (y);
            const int iy0 = wrap ((int) fy, cellsY), iy1 = iy0 + 1 == cellsY ? 0 : iy0 + 1;
            const uint32_t ry0 = (uint32_t) iy0 * 0xd8163841U + salt, ry1 = (uint32_t) iy1 * 0xd8163841U + salt;
            const float ty = y - fy, sy = fade (ty);
            float* row = out + (size_t) j * (size_t) gw;

            for (int i = 0; i < gw; ++i)
            {
                const float t = tx[(size_t) i];
                const uint32_t h00 = mix (rx0[(size_t) i] ^ ry0), h10 = mix (rx1[(size_t) i] ^ ry0);
                const uint32_t h01 = mix (rx0[(size_t) i] ^ ry1), h11 = mix (rx1[(size_t) i] ^ ry1);
                const float a = gradients.x[h00 & 255] * t + gradients.y[h00 & 255] * ty;
                const float b = gradients.x[h10 & 255] * (t - 1) + gradients.y[h10 & 255] * ty;
                const float c = gradients.x[h01 & 255] * t + gradients.y[h01 & 255] * (ty - 1);
                const float d = gradients.x[h11 & 255] * (t - 1) + gradients.y[h11 & 255] * (ty - 1);
                const float top = a + (b - a) * sx[(size_t) i], bottom = c + (d - c) * sx[(size_t) i];
                row[i] = top + (bottom - top) * sy;
            }
        }
    }

    // Dividing by the sum of the weights keeps the range independent of octaves and gain; 1.6 then
    // widens it, as gradient noise with unit gradients stays within about 0.71 of zero. octaves
    // must be at least 1, or the total is zero.
    float TileNoise::fbm (float u, float v, int cellsX, int cellsY, int octaves, float gain) const noexcept
    {
        float sum = 0, weight = 1, total = 0;

        for (int o = 0; o < octaves; ++o)
        {
            sum += weight * gradient (u, v, cellsX, cellsY);
            total += weight;
            weight *= gain;
            // Doubling keeps the cell counts whole, so every octave still tiles.
            cellsX *= 2;
            cellsY *= 2;
        }

        return sum / total * 1.6f;
    }

    // Returns the distances, in cells, to the nearest and second nearest of the points in the 3 by
    // 3 cells around the position, with one point per cell. A jitter of 0 puts each point at its
    // cell's centre, 1 lets it lie anywhere in the cell.
    void TileNoise::worley (float u, float v, int cells, float& f1, float& f2, float jitter) const noexcept
    {
        const float x = u * (float) cells, y = v * (float) cells;
        const int ix = (int) std::floor (x), iy = (int) std::floor (y);
        f1 = f2 = 1.0e9f;
        const uint32_t salt = mix (seed ^ (7919u + (uint32_t) cells * 0x27d4eb2dU));

        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int cx = ix + dx, cy = iy + dy;
                // The hash takes the wrapped cell but the position below the unwrapped one: with
                // 41 cells, cell 41 has the point of cell 0, placed one tile further on.
                const uint32_t h = mix ((uint32_t) wrap (cx, cells) * 0x8da6b343U ^ ((uint32_t) wrap (cy, cells) * 0xd8163841U + salt));
                const float px = (float) cx + 0.5f + jitter * ((float) (h & 0xffff) / 65536.0f - 0.5f);
                const float py = (float) cy + 0.5f + jitter * ((float) (h >> 16) / 65536.0f - 0.5f);
                const float d = (px - x) * (px - x) + (py - y) * (py - y);

                // The old nearest must move to f2 before f1 is overwritten. Squared distances are
                // enough for comparing; the roots follow after the loop.
                if (d < f1) { f2 = f1; f1 = d; }
                else if (d < f2) f2 = d;
            }

        f1 = std::sqrt (f1);
        f2 = std::sqrt (f2);
    }

    // Blends random values between 0 and 1 set at whole x, repeating after cells. With cells = 1
    // both ends are the same value, so the result is one constant per seed.
    float valueNoise1D (uint64_t seed, float x, int cells) noexcept
    {
        const float fx = std::floor (x);
        const int i = (int) fx;
        const float t = x - fx;
        auto value = [&] (int k) { return (float) (mix ((uint32_t) wrap (k, cells) * 0x9e3779b9U ^ mix ((uint32_t) seed ^ (uint32_t) (seed >> 32))) & 0xffffff) / 16777216.0f; };
        const float s = t * t * (3.0f - 2.0f * t);
        return value (i) + (value (i + 1) - value (i)) * s;
    }
}

namespace gen
{
    Plane fbmPlane (const TileNoise& noise, int w, int h, int cellsX, int cellsY, int octaves, float gain, float du, float dv)
    {
        Plane out (w, h);
        float weight = 1, total = 0;

        for (int o = 0; o < octaves; ++o, weight *= gain, cellsX *= 2, cellsY *= 2)
        {
            total += weight;
            // A grid step of a quarter cell or less keeps the interpolation error small.
            int step = 1;
            // The grid is coarser where cells are wide: at 1024 pixels, octaves of 6, 12, 24 and
            // 48 cells take steps of 16, 16, 8 and 4, while 160 cells are sampled at every pixel.
            // The step must divide both sides exactly, or the last grid cell would not meet the
            // first.
            while (step < 16 && w % (step * 2) == 0 && h % (step * 2) == 0
                   && (float) w / (float) cellsX >= (float) (step * 2 * 4) && (float) h / (float) cellsY >= (float) (step * 2 * 4))
                step *= 2;

            const int gw = w / step, gh = h / step;
            std::vector<float> grid ((size_t) gw * (size_t) gh);
            noise.gradientGrid (grid.data(), gw, gh, step, w, h, du, dv, cellsX, cellsY);

            if (step == 1)
            {
                for (size_t k = 0; k < grid.size(); ++k)
                    out.v[k] += weight * grid[k];
                // Still runs the loop's own updates of weight and cell counts.
                continue;
            }

            const float inv = 1.0f / (float) step;
            std::vector<int> col0 ((size_t) w), col1 ((size_t) w);
            std::vector<float> colF ((size_t) w);
            for (int x = 0; x < w; ++x)
            {
                col0[(size_t) x] = x / step;
                // The last column blends into the first: at 1024 pixels and step 16, pixel 1020
                // lies 0.75 of the way from column 63 to column 0.
                col1[(size_t) x] = (x / step + 1) % gw;
                colF[(size_t) x] = (float) (x % step) * inv;
            }

            for (int y = 0; y < h; ++y)
            {
                const int j0 = y / step, j1 = (j0 + 1) % gh;
                const float fy = (float) (y - j0 * step) * inv;
                const float* row0 = &grid[(size_t) j0 * (size_t) gw];
                const float* row1 = &grid[(size_t) j1 * (size_t) gw];
                float* dst = &out.v[(size_t) y * (size_t) w];

                for (int x = 0; x < w; ++x)
                {
                    const int i0 = col0[(size_t) x], i1 = col1[(size_t) x];
                    const float fx = colF[(size_t) x];
                    const float top = row0[i0] + (row0[i1] - row0[i0]) * fx;
                    const float bottom = row1[i0] + (row1[i1] - row1[i0]) * fx;
                    dst[x] += weight * (top + (bottom - top) * fy);
                }
            }
        }

        // Same scaling as in fbm, applied once after all octaves are summed.
        const float scale = 1.6f / total;
        for (auto& value : out.v)
            value *= scale;

        return out;
    }
}
