#pragma once

#include "foundation/SxImageRgbaBytes.h"
#include "gpu/GLHeaders.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include <gtest/gtest.h>

namespace lumivale::test
{
    // Reads one pixel of the framebuffer bound now as R, G, B, A bytes.
    std::array<uint8_t, 4> readFramebufferPixel (int x, int y);

    // Clears a fresh 4 x 4 framebuffer to the colour and reads it back: the
    // proof that GL works on the calling thread. The caller holds glLock.
    bool clearAndReadBack (float r, float g, float b, float a, std::array<uint8_t, 4>& out);
}
