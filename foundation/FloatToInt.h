#pragma once

#include <climits>
#include <cstdint>

// Truncation toward zero that never hits undefined behaviour: a NaN gives 0
// and values beyond the int range give its ends. Positions and sizes that may
// come from files or from a division by zero go through this.
inline int truncToInt (double v) noexcept
{
    if (! (v == v))
        return 0;

    if (v >= 2147483647.0)
        return INT_MAX;

    if (v <= -2147483648.0)
        return INT_MIN;

    return (int) v;
}

inline int64_t truncToInt64 (double v) noexcept
{
    if (! (v == v))
        return 0;

    if (v >= 9.2233720368547748e18)
        return INT64_MAX;

    if (v <= -9.2233720368547758e18)
        return INT64_MIN;

    return (int64_t) v;
}

// A value known to lie in 0..255 (or to be clamped there) as a byte; NaN gives 0.
inline int clampToByte (float v) noexcept
{
    if (v >= 255.0f)
        return 255;

    return v > 0.0f ? (int) v : 0;
}

inline int clampToByte (double v) noexcept
{
    if (v >= 255.0)
        return 255;

    return v > 0.0 ? (int) v : 0;
}
