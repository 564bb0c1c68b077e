#include "GifImageReader.h"
#include <cstring>
#include <juce_graphics/juce_graphics.h>

namespace
{
    int little16 (const uint8_t* p) { return p[0] | p[1] << 8; }

    // The size of the screen and of the first frame; empty when both fit.
    juce::String checkSizes (const uint8_t* data, size_t size, const PictureLimits& limits)
    {
        if (size < 13)
            return "a damaged GIF (its header ends early)";

        auto problem = limits.checkSize (little16 (data + 6), little16 (data + 8));

        if (problem.isNotEmpty())
            return problem;

        size_t position = 13;

        if ((data[10] & 0x80) != 0)
            position += 3u << ((data[10] & 7) + 1);

        while (position < size)
        {
            const uint8_t kind = data[position];

            if (kind == 0x2c)
            {
                if (position + 9 > size)
                    break;

                return limits.checkSize (little16 (data + position + 5), little16 (data + position + 7));
            }

            if (kind != 0x21 || position + 2 > size)
                break;

            // An extension: its label, then blocks until an empty one.
            position += 2;

            while (position < size && data[position] != 0)
                position += (size_t) data[position] + 1;

            ++position;
        }

        return "a damaged GIF (no picture in it)";
    }
}

bool GifImageReader::matchesSignature (const uint8_t* data, size_t size) const
{
    return size >= 6 && (std::memcmp (data, "GIF87a", 6) == 0 || std::memcmp (data, "GIF89a", 6) == 0);
}

DecodedPicture GifImageReader::decode (const uint8_t* data, size_t size, const PictureLimits& limits) const
{
    DecodedPicture picture;
    picture.error = checkSizes (data, size, limits);

    if (picture.error.isNotEmpty())
        return picture;

    juce::MemoryInputStream stream (data, size, false);
    const auto frame = juce::GIFImageFormat().decodeImage (stream);

    if (! frame.isValid())
    {
        picture.error = "a damaged GIF";
        return picture;
    }

    SxOwned<SxImageRgbaBytes> image (new SxImageRgbaBytes (frame));

    if (! image->hasPixels())
    {
        picture.error = "not enough memory for " + juce::String (frame.getWidth()) + " x " + juce::String (frame.getHeight()) + " pixels";
        return picture;
    }

    picture.image = std::move (image);
    return picture;
}
