/*
 * Holds four-channel pixels in one tightly packed block and converts them from and to JUCE images,
 * bitmaps and gray images. Blocks are made in allocatePixels and given up in freePixels, with
 * ownsPixels deciding whether the memory is released too. The order conversions rewrite the block
 * in place and leave no mark of the order it is in, so callers have to pair them. Each constructor
 * draws a fresh name from a shared counter.
 */
#include "SxImageRgbaBytes.h"
#include "SxImageAlphaByte.h"
#include "ParallelRows.h"
#include "PixelBlocks.h"
#include "ImageRGBAPixelData.h"
#include "foundation/SxBitmapImageRep.h"
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
    std::atomic<int32_t> imageNameCounter { 1 };

}

juce::String SxImageRgbaBytes::takeNextImageName()
{
    // fetch_add returns the value before the increment, so the first name is "1", and images made
    // on several threads at once do not share a number.
    return juce::String (imageNameCounter.fetch_add (1));
}

SxImageRgbaBytes::SxImageRgbaBytes()
    : name (takeNextImageName())
{
}

SxImageRgbaBytes::SxImageRgbaBytes (int w, int h)
    : name (takeNextImageName())
{
    allocate (w, h);
}

SxImageRgbaBytes::SxImageRgbaBytes (const juce::Image& image)
    : name (takeNextImageName())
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
                for (int x = 0; x < width; ++x, src += data.pixelStride, dst += 4)
                {
                    auto* p = reinterpret_cast<const juce::PixelRGB*> (src);
                    dst[0] = 255; dst[1] = p->getRed(); dst[2] = p->getGreen(); dst[3] = p->getBlue();
                }
                break;

            case juce::Image::ARGB:
                for (int x = 0; x < width; ++x, src += data.pixelStride, dst += 4)
                {
                    auto* p = reinterpret_cast<const juce::PixelARGB*> (src);
                    const int a = p->getAlpha();

                    // This also keeps alpha 0 out of the divisions below; the loop header still
                    // moves src and dst on.
                    if (a == 0)
                        continue; // block is already zero

                    dst[0] = (uint8_t) a;

                    if (a == 255)
                    {
                        dst[1] = p->getRed(); dst[2] = p->getGreen(); dst[3] = p->getBlue();
                    }
                    else
                    {
                        // Undoes the premultiplication: 64 at alpha 128 becomes 64 * 255 / 128 =
                        // 127. A stored colour above its alpha would exceed a byte (200 at 128
                        // gives 398), hence the cap at 255.
                        dst[1] = (uint8_t) juce::jmin (255, p->getRed()   * 255 / a);
                        dst[2] = (uint8_t) juce::jmin (255, p->getGreen() * 255 / a);
                        dst[3] = (uint8_t) juce::jmin (255, p->getBlue()  * 255 / a);
                    }
                }
                break;

            case juce::Image::SingleChannel:
                for (int x = 0; x < width; ++x, src += data.pixelStride, dst += 4)
                {
                    // The channel is taken as an opaque gray, not as alpha.
                    dst[0] = 255; dst[1] = dst[2] = dst[3] = *src;
                }
                break;

            case juce::Image::UnknownFormat:
            default:
                return;
        }
    }
}

// Copies the pixels but neither the name nor the base class state. The copy owns its block even
// when other only refers to one.
SxImageRgbaBytes::SxImageRgbaBytes (const SxImageRgbaBytes& other)
    : SxSmartPtr(), name (takeNextImageName())
{
    // Every byte is copied over: no zero fill first.
    if (other.pixels != nullptr && allocatePixels (other.width, other.height, false))
        copyRowsInParallel (pixels, other.pixels, height, (size_t) width * 4);
}

SxImageRgbaBytes::~SxImageRgbaBytes()
{
    freePixels();
}

bool SxImageRgbaBytes::allocate (int newWidth, int newHeight)
{
    return allocatePixels (newWidth, newHeight, true);
}

bool SxImageRgbaBytes::allocatePixels (int newWidth, int newHeight, bool zeroed)
{
    freePixels();

    if (newWidth <= 0 || newHeight <= 0)
        return false;

    const size_t numBytes = (size_t) newWidth * (size_t) newHeight * 4;
    pixels = zeroed ? pixelblocks::allocateZeroed (numBytes) : pixelblocks::allocateUncleared (numBytes);

    if (pixels == nullptr)
        return false;

    width = newWidth;
    height = newHeight;
    ownsPixels = true;
    return true;
}

void SxImageRgbaBytes::freePixels() noexcept
{
    // A block that is not owned is merely let go. Code that sets pixels directly has to set
    // ownsPixels to match, or the block is leaked or released by the wrong image.
    if (ownsPixels)
        pixelblocks::release (pixels);

    pixels = nullptr;
    width = height = 0;
    ownsPixels = false;
}

SxImageRgbaBytes* SxImageRgbaBytes::clone() const
{
    return new SxImageRgbaBytes (*this);
}

PackedColor SxImageRgbaBytes::getPixel (int x, int y) const noexcept
{
    if (x < 0 || y < 0 || x >= width || y >= height || pixels == nullptr)
        return 0;

    PackedColor c;
    std::memcpy (&c, pixels + ((size_t) y * (size_t) width + (size_t) x) * 4, 4);
    return c;
}

// Unlike getPixel this checks nothing: the image must have pixels and x and y must lie inside it.
void SxImageRgbaBytes::setPixel (PackedColor value, int x, int y) noexcept
{
    std::memcpy (pixels + ((size_t) y * (size_t) width + (size_t) x) * 4, &value, 4);
}

void SxImageRgbaBytes::getPixelBytes (PackedColor& out, int x, int y) const noexcept
{
    // out keeps its value here, so the caller can preset what an outside position should give.
    if (x < 0 || y < 0 || x >= width || y >= height || pixels == nullptr)
        return;

    std::memcpy (&out, pixels + ((size_t) y * (size_t) width + (size_t) x) * 4, 4);
}

// Positions between -1 and 0 count as column or row 0, because the cast cuts -0.5 to 0.
float SxImageRgbaBytes::getStrokeDirection (float x, float y) const noexcept
{
    PackedColor c = 0;

    // Truncation toward zero, as the direction maps are sampled; a non-finite
    // position is outside every image.
    if (std::isfinite (x) && std::isfinite (y) && x > -1.0f && y > -1.0f
         && x < (float) width && y < (float) height)
        c = getPixel ((int) x, (int) y);

    // The direction is held as two channel differences, green minus alpha for y and red minus blue
    // for x. Red 255 and blue 55 with green equal to alpha give dx = 200 and dy = 0, thus angle 0.
    // The result is in radians.
    const float dy = (float) packed::green (c) - (float) packed::alpha (c);
    const float dx = (float) packed::red (c) - (float) packed::blue (c);
    const float h = 1.0f / std::sqrt (dx * dx + dy * dy);
    return std::atan2 (dy * h, dx * h);
}

void SxImageRgbaBytes::swapPixels (SxImageRgbaBytes& other) noexcept
{
    std::swap (pixels, other.pixels);
    std::swap (width, other.width);
    std::swap (height, other.height);
    // Ownership has to travel with the block, so that each one is released by the image now
    // holding it.
    std::swap (ownsPixels, other.ownsPixels);
}

void SxImageRgbaBytes::copyPixelsFrom (const SxImageRgbaBytes& other)
{
    if (pixels == nullptr || other.pixels == nullptr)
        return;

    if (other.width == width && other.height == height)
    {
        if (other.pixels != pixels)
            copyRowsInParallel (pixels, other.pixels, height, (size_t) width * 4);

        return;
    }

    // With different sizes only the shared top-left part is copied, row by row because the row
    // lengths differ; the rest of this image keeps its pixels.
    const int w = juce::jmin (width, other.width);
    const int h = juce::jmin (height, other.height);

    for (int y = 0; y < h; ++y)
        std::memcpy (getRow (y), other.getRow (y), (size_t) w * 4);
}

void SxImageRgbaBytes::copyFromGray (const SxImageAlphaByte& gray)
{
    if (pixels == nullptr || gray.pixels == nullptr)
        return;

    const int w = juce::jmin (width, gray.width);
    const int h = juce::jmin (height, gray.height);

    for (int y = 0; y < h; ++y)
    {
        const uint8_t* src = gray.getRow (y);
        uint8_t* dst = getRow (y);

        for (int x = 0; x < w; ++x, dst += 4)
        {
            dst[0] = 255;
            dst[1] = dst[2] = dst[3] = src[x];
        }
    }
}

void SxImageRgbaBytes::convertToRgbaOrder() noexcept
{
    const size_t n = (size_t) juce::jmax (0, width) * (size_t) juce::jmax (0, height);
    auto* words = reinterpret_cast<uint32_t*> (pixels);

    for (size_t i = 0; i < n; ++i)
    {
        uint32_t w;
        std::memcpy (&w, words + i, 4);
        // On a little-endian machine alpha is the lowest byte of the word. Rotating right by 8
        // bits moves it to the end, so bytes 10 20 30 40 become 20 30 40 10. A second call would
        // rotate them again.
        w = (w << 24) | (w >> 8);
        std::memcpy (words + i, &w, 4);
    }
}

void SxImageRgbaBytes::convertToArgbOrder() noexcept
{
    const size_t n = (size_t) juce::jmax (0, width) * (size_t) juce::jmax (0, height);
    auto* words = reinterpret_cast<uint32_t*> (pixels);

    for (size_t i = 0; i < n; ++i)
    {
        uint32_t w;
        std::memcpy (&w, words + i, 4);
        // The opposite rotation, which brings the last byte back to the front: 20 30 40 10 becomes
        // 10 20 30 40.
        w = (w << 8) | (w >> 24);
        std::memcpy (words + i, &w, 4);
    }
}

void SxImageRgbaBytes::clear() noexcept
{
    if (pixels != nullptr)
        std::memset (pixels, 0, getNumBytes());
}

void SxImageRgbaBytes::fill (PackedColor value) noexcept
{
    const size_t n = (size_t) juce::jmax (0, width) * (size_t) juce::jmax (0, height);

    for (size_t i = 0; i < n; ++i)
        std::memcpy (pixels + i * 4, &value, 4);
}

juce::Image SxImageRgbaBytes::createJuceImage() const
{
    // juce::Image keeps its pixel data object by reference count, so the plain new is not leaked.
    return juce::Image (new ImageRGBAPixelData (*this));
}

SxImageRgbaBytes::SxImageRgbaBytes (const SxBitmapImageRep& bitmap)
    : name (takeNextImageName())
{
    // The platform draws a bitmap into an alpha-first premultiplied context,
    // so translucent colours stay premultiplied here.
    if (bitmap.isValid() && allocate (bitmap.getPixelsWide(), bitmap.getPixelsHigh()))
        bitmap.premultiplyInto (pixels);
}

SxBitmapImageRep* SxImageRgbaBytes::createBitmapImageRep() const
{
    auto* rep = new SxBitmapImageRep (width, height, false);

    // One copy suffices because the bitmap is made with the same size; without valid memory or
    // pixels nothing is copied.
    if (rep->isValid() && pixels != nullptr)
        std::memcpy (rep->getData(), pixels, getNumBytes());

    return rep;
}

SxBitmapImageRep* SxImageRgbaBytes::createCGImage (bool copy) const
{
    // The view made without copying refers to this block, so allocate and freePixels end its use
    // just as destroying the image does.
    return copy ? createBitmapImageRep() : new SxBitmapImageRep (pixels, width, height);
}

juce::Image SxImageRgbaBytes::createNSImage() const
{
    // The temporary owner deletes the bitmap once the JUCE image has been made from it.
    return std::unique_ptr<SxBitmapImageRep> (createBitmapImageRep())->createJuceImage();
}
