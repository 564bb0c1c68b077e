#include "ReliefLighting.h"
#include "ParallelRows.h"
#include "SxImageAlphaByte.h"
#include "SxImageRgbaBytes.h"
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

// The per-pixel loops get an AVX2 version chosen at start-up where the
// processor has it; no fused multiply-add is enabled, so every product
// rounds as the shader's did.
#if defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__)
 #define RELIEF_WIDE_VECTORS __attribute__ ((target_clones ("avx2", "default")))
#else
 #define RELIEF_WIDE_VECTORS
#endif

namespace
{
    // Pixels worked at once: rows are padded to a whole number of them so the
    // loops vectorise without a scalar tail.
    constexpr int lanes = 16;

    // A texel's byte as the shader read it.
    constexpr float byteToUnit = (float) (1.0 / 255.0);

    int paddedWidth (int width) noexcept { return (width + lanes - 1) / lanes * lanes; }

    // The GPU's float-to-int conversion: nearest, ties to even; NaN and values
    // out of range give INT_MIN.
    int32_t roundLikeGpu (float v) noexcept
    {
        if (! (v > -2147483648.0f && v < 2147483648.0f))
            return INT32_MIN;

        return (int32_t) std::nearbyint (v);
    }

    // Where one position along an axis reads its two texels, and the weight
    // of the second in 256ths.
    struct Tap { int32_t first, second, weight; };

    // Taps for `count` positions from -1 of a grain repeated every `scale`
    // pixels per grain pixel, sampled at pixel centres: a texture unit's
    // bilinear filtering with 8-bit weights. Powers of two wrap in fixed
    // point, other sizes through the fraction of the float position, as the
    // GPU's sampler does, so every tap falls on the same texels.
    std::vector<Tap> repeatedGrainTaps (int count, int grainSize, float scale)
    {
        std::vector<Tap> taps ((size_t) count);
        const float divisor = scale > 0.0001f ? scale : 0.0001f;
        const float size = (float) grainSize;
        const bool powerOfTwo = (grainSize & (grainSize - 1)) == 0;

        for (int i = 0; i < count; ++i)
        {
            const float t = ((float) (i - 1) + 0.5f) / divisor / size;
            int32_t fixed, first;

            if (powerOfTwo)
            {
                fixed = (int32_t) ((uint32_t) roundLikeGpu (t * (size * 256.0f)) - 128u);
                first = (fixed >> 8) & (grainSize - 1);
            }
            else
            {
                fixed = (int32_t) ((uint32_t) roundLikeGpu ((t - std::floor (t)) * size * 256.0f) - 128u);
                first = (fixed >> 8) < 0 ? grainSize - 1 : std::min (fixed >> 8, grainSize - 1);
            }

            taps[(size_t) i] = { first, first == grainSize - 1 ? 0 : first + 1, fixed & 255 };
        }

        return taps;
    }

    // Taps for `count` positions from -1 of a height map of the image's size:
    // its own pixel, the edge beyond the ends.
    std::vector<Tap> ownPixelTaps (int count, int mapSize)
    {
        std::vector<Tap> taps ((size_t) count);

        for (int i = 0; i < count; ++i)
        {
            const int32_t p = std::clamp (i - 1, 0, mapSize - 1);
            taps[(size_t) i] = { p, p, 0 };
        }

        return taps;
    }

    // The texture unit's 8-bit lerp: the step rounds to nearest, halves up.
    inline int lerpTexels (int weight, int from, int to) noexcept
    {
        return from + ((weight * (to - from) + 128) >> 8);
    }

    RELIEF_WIDE_VECTORS
    void lerpBlock (int weight, const uint8_t* __restrict from, const uint8_t* __restrict to, uint8_t* __restrict out)
    {
        for (int j = 0; j < lanes; ++j)
            out[j] = (uint8_t) lerpTexels (weight, from[j], to[j]);
    }

    // Filtered heights of one band's rows, made row by row. Neighbouring image
    // rows mostly read the same grain rows, so the last few grain rows
    // filtered across are kept.
    class HeightRows
    {
    public:
        HeightRows (const SxImageAlphaByte& map, const std::vector<Tap>& columnTaps, const std::vector<Tap>& rowTaps)
            : heights (map), columns (columnTaps), rows (rowTaps), length (columnTaps.size())
        {
            for (auto& slot : across)
                slot.values.resize (length);
        }

        // Heights of image row y (-1 .. height) at every column tap's position.
        void fill (int y, uint8_t* out)
        {
            const Tap& tap = rows[(size_t) (y + 1)];
            const uint8_t* upper = filteredAcross (tap.first);
            const uint8_t* lower = filteredAcross (tap.second);

            for (size_t i = 0; i < length; i += lanes)
                lerpBlock (tap.weight, upper + i, lower + i, out + i);
        }

    private:
        struct Across { int grainRow = -1; uint64_t lastUse = 0; std::vector<uint8_t> values; };

        const uint8_t* filteredAcross (int grainRow)
        {
            ++clock;
            Across* oldest = &across[0];

            for (auto& slot : across)
            {
                if (slot.grainRow == grainRow)
                {
                    slot.lastUse = clock;
                    return slot.values.data();
                }

                if (slot.lastUse < oldest->lastUse)
                    oldest = &slot;
            }

            const uint8_t* source = heights.getRow (grainRow);
            uint8_t* out = oldest->values.data();

            for (size_t i = 0; i < length; ++i)
            {
                const Tap& c = columns[i];
                out[i] = (uint8_t) lerpTexels (c.weight, source[c.first], source[c.second]);
            }

            oldest->grainRow = grainRow;
            oldest->lastUse = clock;
            return out;
        }

        const SxImageAlphaByte& heights;
        const std::vector<Tap>& columns;
        const std::vector<Tap>& rows;
        const size_t length;
        std::array<Across, 4> across;
        uint64_t clock = 0;
    };

    struct Shading
    {
        float light[3], normalizedHeight, lightAdjuster, shadowAdjuster;
    };

    // How far each pixel of a block turns towards the light (positive) or
    // away from it, against flat paper: the shader's arithmetic, in its order.
    // The rows hold heights from position -1.
    RELIEF_WIDE_VECTORS
    void shadeBlock (const Shading& s, const uint8_t* __restrict above, const uint8_t* __restrict here,
                     const uint8_t* __restrict below, float* __restrict shade)
    {
        const float lx = s.light[0], ly = s.light[1], lz = s.light[2], nz = s.normalizedHeight;

        for (int j = 0; j < lanes; ++j)
        {
            const float dx = ((float) here[j + 2] * byteToUnit - (float) here[j] * byteToUnit) * 5.0f;
            const float dy = ((float) below[j + 1] * byteToUnit - (float) above[j + 1] * byteToUnit) * 5.0f;
            const float nx = -dx, ny = -dy;

            // The shader's dot products sum from the last component.
            const float inverseLength = 1.0f / std::sqrt (nx * nx + (ny * ny + nz * nz));
            const float ux = nx * inverseLength, uy = ny * inverseLength, uz = nz * inverseLength;
            shade[j] = ux * lx + (uy * ly + uz * lz) - lz;
        }
    }

    // Eight pixels at once, each channel in its own vector; pixels are
    // little-endian words: alpha in the low byte, then red, green and blue.
    typedef float Floats8 __attribute__ ((vector_size (32)));
    typedef int32_t Ints8 __attribute__ ((vector_size (32)));
    typedef uint32_t Words8 __attribute__ ((vector_size (32)));

    // Lights a block of pixels in place, or from one colour when `colour` is set.
    RELIEF_WIDE_VECTORS
    void lightBlock (const Shading& s, const float* shade, const PackedColor* colour, uint8_t* pixels)
    {
        const Floats8 one = Floats8 {} + 1.0f;
        const Floats8 roundingBias = Floats8 {} + 12582912.0f; // 1.5 x 2^23: adding it rounds to a whole number

        for (int j = 0; j < lanes; j += 8, pixels += sizeof (Words8))
        {
            Floats8 d;
            std::memcpy (&d, shade + j, sizeof (d));
            const Ints8 facing = d >= 0.0f;
            Floats8 towards = d * s.lightAdjuster, away = -d * s.shadowAdjuster;
            towards = towards < one ? towards : one;
            away = 1.0f - (away < one ? away : one);

            Words8 words = Words8 {} + (colour != nullptr ? *colour : 0u);

            if (colour == nullptr)
                std::memcpy (&words, pixels, sizeof (words));

            Words8 lit = words & 255u;

            // Each channel towards white on slopes facing the light, darker on
            // those facing away; then written to a byte as the GPU writes it:
            // nearest, ties to even, limited to 0..255.
            for (int shift = 8; shift <= 24; shift += 8)
            {
                const Floats8 v = __builtin_convertvector ((Ints8) ((words >> shift) & 255u), Floats8) * byteToUnit;
                Floats8 chosen = facing ? v + (1.0f - v) * towards : v * away;
                chosen = (chosen < one ? chosen : one) * 255.0f;
                chosen = (chosen + roundingBias) - roundingBias;
                chosen = chosen > 0.0f ? chosen : Floats8 {};
                lit |= (Words8) __builtin_convertvector (chosen, Ints8) << shift;
            }

            std::memcpy (pixels, &lit, sizeof (lit));
        }
    }
}

void lightByRelief (SxImageRgbaBytes& image, const PackedColor* colour, const SxImageAlphaByte& heights,
                    float textureScale, const ReliefLight& light)
{
    if (! image.hasPixels() || ! heights.hasPixels())
        return;

    const int width = image.width, height = image.height;
    const int padded = paddedWidth (width);
    const bool repeated = heights.width != width || heights.height != height;

    // Positions from -1 to at least padded along x (the padding is worked and
    // dropped), -1 .. height along y.
    const int columns = paddedWidth (padded + 2);
    const auto columnTaps = repeated ? repeatedGrainTaps (columns, heights.width, textureScale)
                                     : ownPixelTaps (columns, heights.width);
    const auto rowTaps = repeated ? repeatedGrainTaps (height + 2, heights.height, textureScale)
                                  : ownPixelTaps (height + 2, heights.height);

    const Shading shading { { light.direction[0], light.direction[1], light.direction[2] },
                            light.normalizedHeight, light.lightAdjuster, light.shadowAdjuster };

    // A whole picture's relief takes seconds at full size: a stop is heard
    // between its bands (its callers' frames are left sound by it).
    parallelForRowsOrStop (height, (int64_t) width * 8, [&] (int begin, int end)
    {
        HeightRows filtered (heights, columnTaps, rowTaps);
        const size_t rowLength = columnTaps.size();
        std::vector<uint8_t> rowsMemory (rowLength * 3);
        uint8_t* above = rowsMemory.data();
        uint8_t* here = above + rowLength;
        uint8_t* below = here + rowLength;
        std::vector<float> shade ((size_t) padded);
        std::vector<uint8_t> lastBlock ((size_t) lanes * 4);

        filtered.fill (begin - 1, above);
        filtered.fill (begin, here);

        for (int y = begin; y < end; ++y)
        {
            filtered.fill (y + 1, below);

            for (int x = 0; x < padded; x += lanes)
                shadeBlock (shading, above + x, here + x, below + x, shade.data() + x);

            uint8_t* row = image.getRow (y);

            for (int x = 0; x < width; x += lanes)
            {
                const int count = std::min (lanes, width - x);
                uint8_t* pixels = row + (size_t) x * 4;

                if (count == lanes)
                {
                    lightBlock (shading, shade.data() + x, colour, pixels);
                    continue;
                }

                // The last block runs past the row: lit aside.
                std::memcpy (lastBlock.data(), pixels, (size_t) count * 4);
                lightBlock (shading, shade.data() + x, colour, lastBlock.data());
                std::memcpy (pixels, lastBlock.data(), (size_t) count * 4);
            }

            std::swap (above, here);
            std::swap (here, below);
        }
    });
}
