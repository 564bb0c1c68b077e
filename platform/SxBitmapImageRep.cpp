/*
 * Allocates a zeroed block of four bytes per pixel and writes its premultiplied copy into the
 * caller's buffer, which must hold width * height * 4 bytes.
 */
#include "SxBitmapImageRep.h"
#include <cstring>

SxBitmapImageRep::SxBitmapImageRep (int w, int h, bool premult)
    : premultiplied (premult)
{
    if (w <= 0 || h <= 0)
        return;

    // The size is set only once memory is there; otherwise it stays 0 x 0.
    if (data.allocate ((size_t) w * (size_t) h * 4, true), data != nullptr)
    {
        pixelsWide = w;
        pixelsHigh = h;
    }
}

void SxBitmapImageRep::premultiplyInto (uint8_t* out) const noexcept
{
    const size_t n = (size_t) pixelsWide * (size_t) pixelsHigh;
    const uint8_t* in = data.get();

    if (in == nullptr)
        return;

    if (premultiplied)
    {
        std::memcpy (out, in, n * 4);
        return;
    }

    for (size_t i = 0; i < n; ++i, in += 4, out += 4)
    {
        const int a = in[0];
        out[0] = (uint8_t) a;
        // Adding 127 rounds to nearest: colour 3 at alpha 128 gives (384 + 127) / 255 = 2, where
        // plain division gives 1.
        out[1] = (uint8_t) ((in[1] * a + 127) / 255);
        out[2] = (uint8_t) ((in[2] * a + 127) / 255);
        out[3] = (uint8_t) ((in[3] * a + 127) / 255);
    }
}
