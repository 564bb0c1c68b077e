#pragma once

#include "SxImageAlphaByte.h"
#include "SxImageRgbaBytes.h"
#include "FloatToInt.h"
#include <cstdint>
#include <vector>

// What the box and Gaussian blur files share.

// Kernel loops get an AVX2 version chosen at start-up where the processor has
// it; no fused multiply-add is enabled, so every sum rounds exactly as before.
#if defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__)
 #define LUMIVALE_WIDE_VECTORS __attribute__ ((target_clones ("avx2", "default")))
#else
 #define LUMIVALE_WIDE_VECTORS
#endif

namespace blurplanes
{
    // A view of an image's bytes; pixels are bytesPerPixel wide, rows back to back.
    struct Plane
    {
        uint8_t* pixels;
        int width, height, bytesPerPixel;

        uint8_t* row (int y) const noexcept { return pixels + (size_t) y * (size_t) width * (size_t) bytesPerPixel; }
    };

    inline Plane planeOf (const SxImageRgbaBytes& image) noexcept { return { image.pixels, image.width, image.height, 4 }; }
    inline Plane planeOf (const SxImageAlphaByte& image) noexcept { return { image.pixels, image.width, image.height, 1 }; }

    // trunc (o + (o - g) x amount) limited to 0..255, for every pair of bytes.
    struct SharpenTable
    {
        std::vector<uint8_t> values;

        explicit SharpenTable (double amount) : values (256 * 256)
        {
            for (int o = 0; o < 256; ++o)
                for (int g = 0; g < 256; ++g)
                    values[(size_t) (o * 256 + g)] = (uint8_t) clampToByte ((double) o + ((double) o - (double) g) * amount);
        }

        uint8_t at (int o, int g) const noexcept { return values[(size_t) (o * 256 + g)]; }
    };
}
