#pragma once

#include "foundation/PackedColor.h"
#include "foundation/ReliefLighting.h"

class SxImageRgbaBytes;
class SxImageAlphaByte;

// The paper relief lit by a fragment shader on the GPU, in tiles of tileSide
// with their 20-pixel overlap: the picture the CPU lighting must keep.
// Needs the GPU context current and glLock held.
namespace reliefref
{
    void lightOnGpu (SxImageRgbaBytes& image, const PackedColor* colour, const SxImageAlphaByte& heightMap,
                     float textureScale, const ReliefLight& light, int tileSide);
}
