#pragma once

#include <cstdint>

// One pixel of an SxImageRgbaBytes read as a little-endian word:
// alpha in bits 0-7, red 8-15, green 16-23, blue 24-31.
using PackedColor = uint32_t;

namespace packed
{
    constexpr uint8_t alpha (PackedColor c) noexcept { return (uint8_t) (c & 0xff); }
    constexpr uint8_t red   (PackedColor c) noexcept { return (uint8_t) ((c >> 8) & 0xff); }
    constexpr uint8_t green (PackedColor c) noexcept { return (uint8_t) ((c >> 16) & 0xff); }
    constexpr uint8_t blue  (PackedColor c) noexcept { return (uint8_t) ((c >> 24) & 0xff); }

    constexpr PackedColor make (uint8_t a, uint8_t r, uint8_t g, uint8_t b) noexcept
    {
        return (PackedColor) a | ((PackedColor) r << 8) | ((PackedColor) g << 16) | ((PackedColor) b << 24);
    }
}
