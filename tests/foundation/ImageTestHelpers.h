/*
 * Builds small images from literal values and turns them back into plain ints, so tests can
 * compare whole pictures. Colour pixels pass through Argb, which converts to and from PackedColor;
 * alpha images are written and read directly through their byte array. Lists run left to right,
 * then top to bottom, in building and reading alike.
 */
#pragma once

#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxImageAlphaByte.h"
#include <initializer_list>
#include <ostream>
#include <vector>

namespace lumivale::test
{
    // One pixel as its four bytes, for readable fixtures and failure messages.
    struct Argb
    {
        int a = 0, r = 0, g = 0, b = 0;

        // Each cast keeps the low eight bits, so 256 would pack as 0: components belong in 0 to
        // 255.
        PackedColor word() const { return packed::make ((uint8_t) a, (uint8_t) r, (uint8_t) g, (uint8_t) b); }
        static Argb of (PackedColor c) { return { packed::alpha (c), packed::red (c), packed::green (c), packed::blue (c) }; }
        bool operator== (const Argb& o) const { return a == o.a && r == o.r && g == o.g && b == o.b; }
    };

    inline std::ostream& operator<< (std::ostream& os, const Argb& p)
    {
        return os << "(" << p.a << ", " << p.r << ", " << p.g << ", " << p.b << ")";
    }

    inline Argb pixelAt (const SxImageRgbaBytes& image, int x, int y) { return Argb::of (image.getPixel (x, y)); }

    // An image from rows of pixels given left to right, top to bottom.
    inline SxImageRgbaBytes rgbaImage (int width, int height, std::initializer_list<Argb> pixels)
    {
        SxImageRgbaBytes image (width, height);
        int i = 0;
        for (const auto& p : pixels)
        {
            // With width 3, i = 4 lands at x = 1, y = 1.
            image.setPixel (p.word(), i % width, i / width);
            ++i;
        }
        return image;
    }

    inline SxImageRgbaBytes filledImage (int width, int height, Argb p)
    {
        SxImageRgbaBytes image (width, height);
        image.fill (p.word());
        return image;
    }

    inline SxImageAlphaByte alphaImage (int width, int height, std::initializer_list<int> bytes)
    {
        SxImageAlphaByte image (width, height);
        int i = 0;
        // Writes straight into the buffer, so the list must not exceed getNumBytes().
        for (int v : bytes)
            image.pixels[i++] = (uint8_t) v;
        return image;
    }

    inline std::vector<int> bytesOf (const SxImageAlphaByte& image)
    {
        return std::vector<int> (image.pixels, image.pixels + image.getNumBytes());
    }

    // Green, blue and alpha are ignored, so differences there go unnoticed.
    inline std::vector<int> redsOf (const SxImageRgbaBytes& image)
    {
        std::vector<int> reds;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                reds.push_back (packed::red (image.getPixel (x, y)));
        return reds;
    }
}
