#pragma once

#include "RegionSpan.h"
#include <cstdint>

// compositeOver's arithmetic for one straight-alpha pixel (A, R, G, B bytes),
// for passes that lay one picture over another in place.
namespace pixelover
{
    // 1 / a for every alpha, the same floats the division gives.
    struct Reciprocals
    {
        float values[256];

        Reciprocals() noexcept
        {
            values[0] = 0.0f;

            for (int a = 1; a < 256; ++a)
                values[a] = 1.0f / (float) a;
        }
    };

    inline const Reciprocals reciprocals;

    // A partly transparent source value s (1..254 once effective) in colour
    // sr, sg, sb laid over the target pixel d: h is the part of the target
    // alpha that shows through.
    inline void blendOver (uint8_t* d, int s, int sr, int sg, int sb) noexcept
    {
        const int h = div255 (d[0] * (255 - s));
        const int alpha = s + h;
        const float inv = reciprocals.values[alpha];
        d[1] = (uint8_t) (int) ((float) (sr * s + d[1] * h) * inv);
        d[2] = (uint8_t) (int) ((float) (sg * s + d[2] * h) * inv);
        d[3] = (uint8_t) (int) ((float) (sb * s + d[3] * h) * inv);
        d[0] = (uint8_t) alpha;
    }
}
