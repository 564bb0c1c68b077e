/*
 * Works out once, for each image column or row, which two plane pixels at() blends and how far
 * between them.
 */
#include "layers/chalk/PlaneReader.h"
#include <algorithm>
#include <utility>

std::vector<PlaneReader::Tap> PlaneReader::blendedTaps (int length, int planeLength, float scale)
{
    std::vector<Tap> taps ((size_t) std::max (0, length));
    const int last = std::max (0, planeLength - 1);

    for (int i = 0; i < length; ++i)
    {
        // At scale 0.25, pixel 4 lands at 0.625 (near 0, far 1); pixel 0 at -0.375, held to 0.
        const float at = std::clamp (((float) i + 0.5f) * scale - 0.5f, 0.0f, (float) last);
        const int near = std::min (last, (int) at);
        taps[(size_t) i] = { near, std::min (last, near + 1), at - (float) near };
    }

    return taps;
}

PlaneReader::PlaneReader (const float* p, int planeWidth, std::vector<Tap> c, std::vector<Tap> r)
    : plane (p), stride ((size_t) std::max (0, planeWidth)), columns (std::move (c)), rows (std::move (r))
{
}
