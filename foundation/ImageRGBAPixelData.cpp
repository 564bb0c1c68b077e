/*
 * Turns a straight-alpha picture into premultiplied ARGB pixels that JUCE can draw from and into.
 * The first constructor converts the source once into a buffer owned by the object, and nothing is
 * read from the source afterwards. Renderers and bitmap accesses then share that buffer, while
 * clone() duplicates it.
 */
#include "ImageRGBAPixelData.h"
#include "SxImageRgbaBytes.h"
#include <cstring>

ImageRGBAPixelData::ImageRGBAPixelData (const SxImageRgbaBytes& source)
    : juce::ImagePixelData (juce::Image::ARGB, juce::jmax (1, source.width), juce::jmax (1, source.height)),
      lineStride (juce::jmax (1, source.width) * 4)
{
    const size_t rows = (size_t) juce::jmax (height, 1);
    // Zero-filled, so a source without pixels shows as fully transparent; an empty one becomes a
    // single transparent pixel.
    copy.allocate ((size_t) lineStride * rows, true);

    if (source.pixels == nullptr)
        return;

    for (int y = 0; y < source.height; ++y)
    {
        const uint8_t* src = source.getRow (y);
        auto* dst = reinterpret_cast<juce::PixelARGB*> (copy.get() + (size_t) y * (size_t) lineStride);

        for (int x = 0; x < source.width; ++x, src += 4)
        {
            // Truncation, not rounding: the system's pictures were made this way.
            const float f = (float) src[0] / 255.0f;
            // Alpha 128 and colour 201 give 100.89, stored as 100.
            dst[x].setARGB (src[0], (uint8_t) ((float) src[1] * f), (uint8_t) ((float) src[2] * f), (uint8_t) ((float) src[3] * f));
        }
    }
}

ImageRGBAPixelData::ImageRGBAPixelData (const ImageRGBAPixelData& other)
    : juce::ImagePixelData (juce::Image::ARGB, other.width, other.height),
      lineStride (other.lineStride)
{
    const size_t numBytes = (size_t) lineStride * (size_t) juce::jmax (height, 1);
    copy.allocate (numBytes, false);
    std::memcpy (copy.get(), other.copy.get(), numBytes);
}

std::unique_ptr<juce::LowLevelGraphicsContext> ImageRGBAPixelData::createLowLevelContext()
{
    sendDataChangeMessage();
    // The Image holds a counted reference, keeping this object alive while the renderer draws.
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (this));
}

juce::ImagePixelData::Ptr ImageRGBAPixelData::clone()
{
    // JUCE clones later (on first write to a shared image); the source buffer
    // may be gone by then, so the clone comes from our own copy.
    return *new ImageRGBAPixelData (*this);
}

std::unique_ptr<juce::ImageType> ImageRGBAPixelData::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void ImageRGBAPixelData::initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                                               juce::Image::BitmapData::ReadWriteMode mode)
{
    // With a stride of 40, x = 3 and y = 2 give 92; x and y are not range-checked here.
    const size_t offset = (size_t) y * (size_t) lineStride + (size_t) x * 4;
    bitmap.data = copy.get() + offset;
    bitmap.size = (size_t) height * (size_t) lineStride - offset;
    bitmap.pixelFormat = juce::Image::ARGB;
    bitmap.lineStride = lineStride;
    bitmap.pixelStride = pixelStride;

    // Listeners hear of a write when access opens, before any pixel changes.
    if (mode != juce::Image::BitmapData::readOnly)
        sendDataChangeMessage();
}
