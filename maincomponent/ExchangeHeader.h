#pragma once

#include <cstdint>

// The host's geometry and pixel layout from the image exchange file. The file
// holds every field as a 4-byte integer; each is kept at the width below.
struct ExchangeHeader
{
    int16_t top = 0, left = 0, bottom = 0, right = 0;
    int16_t firstPlane = 0, lastPlane = 0;
    int32_t rowBytes = 0;
    uint8_t hasMask = 0;
    int16_t maskTop = 0, maskLeft = 0, maskBottom = 0, maskRight = 0;
    int32_t maskRowBytes = 0;
    int16_t imageMode = 0;   // 1 grey, 3 RGB, 10 grey 16-bit, 11 RGB 16-bit

    int getWidth() const noexcept       { return (int) right - (int) left; }
    int getHeight() const noexcept      { return (int) bottom - (int) top; }
    int getPlaneCount() const noexcept  { return (int) lastPlane - (int) firstPlane + 1; }
};
