/*
 * Builds single-channel byte images from a size, a JUCE image, a four-channel image or another of
 * its kind, and turns them back into an opaque gray JUCE image. The constructors get their block
 * through allocatePixels, which sets pixels, width and height together, so a failed one leaves an
 * empty image that hasPixels reports. Colour is reduced to gray as the plain mean of red, green
 * and blue.
 */
#include "SxImageAlphaByte.h"
#include "SxImageRgbaBytes.h"
#include "PixelBlocks.h"
#include <cstdlib>
#include <cstring>

SxImageAlphaByte::SxImageAlphaByte (int w, int h)
{
    allocate (w, h);
}

SxImageAlphaByte::SxImageAlphaByte (const juce::Image& image)
{
    if (! image.isValid() || ! allocate (image.getWidth(), image.getHeight()))
        return;

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = data.getLinePointer (y);
        uint8_t* dst = getRow (y);

        switch (data.pixelFormat)
        {
            case juce::Image::RGB:
                for (int x = 0; x < width; ++x, src += data.pixelStride)
                {
                    auto* p = reinterpret_cast<const juce::PixelRGB*> (src);
                    dst[x] = (uint8_t) ((p->getRed() + p->getGreen() + p->getBlue()) / 3);
                }
                break;

            case juce::Image::ARGB:
                // The stored colours stay premultiplied, as callers expect of masks drawn by JUCE.
                for (int x = 0; x < width; ++x, src += data.pixelStride)
                {
                    auto* p = reinterpret_cast<const juce::PixelARGB*> (src);
                    // White at half alpha is stored as about 128 in each channel and gives 128, so
                    // coverage survives in the mean; fully transparent pixels are set to 0.
                    dst[x] = p->getAlpha() == 0 ? 0 : (uint8_t) ((p->getRed() + p->getGreen() + p->getBlue()) / 3);
                }
                break;

            case juce::Image::SingleChannel:
                std::memcpy (dst, src, (size_t) width);
                break;

            case juce::Image::UnknownFormat:
            default:
                // The block stays zero-filled at its full size, so hasPixels is still true after
                // an unknown format.
                return;
        }
    }
}

SxImageAlphaByte::SxImageAlphaByte (const SxImageRgbaBytes& image)
{
    if (image.pixels == nullptr || ! allocate (image.width, image.height))
        return;

    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = image.getRow (y);
        uint8_t* dst = getRow (y);

        // Byte 0 is alpha and is left out: a transparent pixel still gives the mean of its stored
        // colour.
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = (uint8_t) (((int) src[1] + src[2] + src[3]) / 3);
    }
}

SxImageAlphaByte::SxImageAlphaByte (const SxImageAlphaByte& other)
    : SxSmartPtr()
{
    // Every byte is copied over: no zero fill first.
    if (other.pixels != nullptr && allocatePixels (other.width, other.height, false))
        std::memcpy (pixels, other.pixels, getNumBytes());
}

SxImageAlphaByte::~SxImageAlphaByte()
{
    freePixels();
}

bool SxImageAlphaByte::allocate (int newWidth, int newHeight)
{
    return allocatePixels (newWidth, newHeight, true);
}

// The old block goes first, so a failure ends with no pixels and size 0. With zeroed false the
// bytes are undefined until the caller has written each one.
bool SxImageAlphaByte::allocatePixels (int newWidth, int newHeight, bool zeroed)
{
    freePixels();

    if (newWidth <= 0 || newHeight <= 0)
        return false;

    // Widened before multiplying: 50000 x 50000 is 2500000000, more than a 32-bit int holds.
    const size_t numBytes = (size_t) newWidth * (size_t) newHeight;
    pixels = zeroed ? pixelblocks::allocateZeroed (numBytes) : pixelblocks::allocateUncleared (numBytes);

    if (pixels == nullptr)
        return false;

    width = newWidth;
    height = newHeight;
    return true;
}

void SxImageAlphaByte::freePixels() noexcept
{
    pixelblocks::release (pixels);
    pixels = nullptr;
    width = height = 0;
}

void SxImageAlphaByte::invert() noexcept
{
    for (size_t i = 0, n = getNumBytes(); i < n; ++i)
        pixels[i] = (uint8_t) (255 - pixels[i]);
}

juce::Image SxImageAlphaByte::createJuceImage() const
{
    // Held at 1 x 1 or more, so that an empty image still gives a valid juce::Image.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), false);

    if (pixels == nullptr)
        return image;

    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = getRow (y);

        for (int x = 0; x < width; ++x)
            reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y))->setARGB (255, src[x], src[x], src[x]);
    }

    return image;
}
