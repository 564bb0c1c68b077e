/*
 * Keeps four-byte pixels, alpha first and rows unpadded, in its own block or a borrowed one, and
 * converts them from and to JUCE images. The size stays zero unless there are pixels behind it,
 * and the conversions check for that before they touch memory.
 */
#include "SxBitmapImageRep.h"
#include <cstring>

SxBitmapImageRep::SxBitmapImageRep (int w, int h, bool premult)
    : premultiplied (premult)
{
    if (w <= 0 || h <= 0)
        return;

    // The comma allocates zeroed memory first, then tests the pointer, so a failed allocation
    // leaves the size at zero.
    if (data.allocate ((size_t) w * (size_t) h * 4, true), data != nullptr)
    {
        pixelsWide = w;
        pixelsHigh = h;
    }
}

SxBitmapImageRep::SxBitmapImageRep (uint8_t* livePixels, int w, int h)
    : premultiplied (false)
{
    if (livePixels != nullptr && w > 0 && h > 0)
    {
        // Only the pointer is kept; data stays empty, so the destructor does not free the block.
        live = livePixels;
        pixelsWide = w;
        pixelsHigh = h;
    }
}

SxBitmapImageRep::SxBitmapImageRep (const juce::Image& image)
    : SxBitmapImageRep (image.getWidth(), image.getHeight(), true)
{
    if (! isValid())
        return;

    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < pixelsHigh; ++y)
    {
        uint8_t* out = getRow (y);

        for (int x = 0; x < pixelsWide; ++x, out += 4)
        {
            const uint8_t* in = bitmap.getPixelPointer (x, y);

            switch (bitmap.pixelFormat)
            {
                case juce::Image::ARGB:
                {
                    const auto* p = reinterpret_cast<const juce::PixelARGB*> (in);
                    // JUCE holds ARGB premultiplied already, so the channels are copied unscaled;
                    // the accessors hide its byte order.
                    out[0] = p->getAlpha(); out[1] = p->getRed(); out[2] = p->getGreen(); out[3] = p->getBlue();
                    break;
                }
                case juce::Image::RGB:
                {
                    const auto* p = reinterpret_cast<const juce::PixelRGB*> (in);
                    out[0] = 255; out[1] = p->getRed(); out[2] = p->getGreen(); out[3] = p->getBlue();
                    break;
                }
                case juce::Image::SingleChannel:
                    out[0] = 255; out[1] = out[2] = out[3] = in[0];
                    break;
                case juce::Image::UnknownFormat:
                // The pixel keeps the zeros it was allocated with: transparent black.
                default:
                    break;
            }
        }
    }
}

juce::Image SxBitmapImageRep::createJuceImage() const
{
    if (! isValid())
        return {};

    // Left uncleared, since the loops write every pixel.
    juce::Image image (juce::Image::ARGB, pixelsWide, pixelsHigh, false);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < pixelsHigh; ++y)
    {
        const uint8_t* in = getRow (y);

        for (int x = 0; x < pixelsWide; ++x, in += 4)
        {
            juce::PixelARGB pixel (in[0], in[1], in[2], in[3]);

            if (! premultiplied)
                pixel.premultiply();

            *reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (x, y)) = pixel;
        }
    }

    return image;
}

// The caller provides width x height x 4 bytes; nothing is written when there are no pixels.
void SxBitmapImageRep::premultiplyInto (uint8_t* out) const noexcept
{
    const size_t n = (size_t) pixelsWide * (size_t) pixelsHigh;
    const uint8_t* in = getData();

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
        // Adding 127 rounds to nearest: 201 at alpha 128 gives (25728 + 127) / 255 = 101, where
        // plain division gives 100.
        out[0] = (uint8_t) a;
        out[1] = (uint8_t) ((in[1] * a + 127) / 255);
        out[2] = (uint8_t) ((in[2] * a + 127) / 255);
        out[3] = (uint8_t) ((in[3] * a + 127) / 255);
    }
}
