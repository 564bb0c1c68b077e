#pragma once

#include <cstdint>
#include <vector>

namespace chalkgrid
{
    // A plane of w x h values that wander smoothly over about `radius` * 4
    // pixels, with no lattice: each pixel's own random value, blurred three
    // times by a box mean of `radius`. Noise blended between the corners of
    // a square lattice keeps the lattice's rows and columns as faint bands,
    // and strokes turned by it laid a plaid over a plain sky. The values
    // spread as evenly as values drawn from -1..1 (clamped to it).
    std::vector<float> smoothNoisePlane (uint32_t salt, int w, int h, int radius);
}
