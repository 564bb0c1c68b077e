/*
 * Exercises the four-byte colour image, the single-channel image, their conversions to and from
 * JUCE images and platform bitmaps, and the allocator of zeroed pixel blocks. Colour pixels lie in
 * memory as alpha, red, green, blue with straight colours, while JUCE's ARGB pixels are
 * premultiplied, so the conversion tests turn on how a product or quotient is cut to a byte. Tests
 * build tiny images by hand and compare exact bytes. The allocator tests cover zero-filling, reuse
 * of freed memory and sizes that cannot be met.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/PixelBlocks.h"
#include "foundation/SxBitmapImageRep.h"

namespace
{
    void setBytes (SxImageRgbaBytes& image, int x, int y, uint8_t a, uint8_t r, uint8_t g, uint8_t b)
    {
        image.setPixel (packed::make (a, r, g, b), x, y);
    }
}

TEST (ImageBuffers, NamesComeFromOneCounter)
{
    SxImageRgbaBytes a (1, 1);
    SxImageRgbaBytes b (a);
    std::unique_ptr<SxImageRgbaBytes> c (a.clone());
    // Copying and cloning each draw a fresh number instead of repeating the source's name. The
    // differences 1 and 2 hold because nothing else creates an image in between.
    EXPECT_EQ (b.name.getIntValue(), a.name.getIntValue() + 1);
    EXPECT_EQ (c->name.getIntValue(), a.name.getIntValue() + 2);
}

TEST (ImageBuffers, NewImagesAreTransparentBlack)
{
    SxImageRgbaBytes image (3, 2);
    for (size_t i = 0; i < image.getNumBytes(); ++i)
        ASSERT_EQ (image.pixels[i], 0);

    image.fill (0xffffffff);
    image.clear();
    EXPECT_EQ (image.getPixel (2, 1), 0u);

    SxImageRgbaBytes empty;
    EXPECT_FALSE (empty.hasPixels());
    EXPECT_FALSE (empty.ownsPixels);

    SxImageRgbaBytes negative (-4, 5);
    EXPECT_FALSE (negative.hasPixels());
}

TEST (ImageBuffers, PixelAccessOutsideIsSafe)
{
    SxImageRgbaBytes image (2, 2);
    image.fill (0x11223344);
    EXPECT_EQ (image.getPixel (-1, 0), 0u);
    EXPECT_EQ (image.getPixel (2, 0), 0u);
    EXPECT_EQ (image.getPixel (0, 2), 0u);

    // The marker value shows that a read outside the image leaves the caller's variable alone,
    // where getPixel returns 0 instead.
    PackedColor out = 0xdeadbeef;
    image.getPixelBytes (out, 5, 5);
    EXPECT_EQ (out, 0xdeadbeefu);
    image.getPixelBytes (out, 1, 1);
    EXPECT_EQ (out, 0x11223344u);
}

TEST (ImageBuffers, ByteOrderWordLayout)
{
    SxImageRgbaBytes image (1, 1);
    setBytes (image, 0, 0, 1, 2, 3, 4);
    EXPECT_EQ (image.pixels[0], 1);
    EXPECT_EQ (image.pixels[3], 4);
    // Memory holds 1, 2, 3, 4, and a little-endian read puts the first byte, alpha, in the lowest
    // bits, hence 0x04030201.
    EXPECT_EQ (image.getPixel (0, 0), 0x04030201u);

    image.convertToRgbaOrder();
    EXPECT_EQ (image.pixels[0], 2);
    EXPECT_EQ (image.pixels[1], 3);
    EXPECT_EQ (image.pixels[2], 4);
    EXPECT_EQ (image.pixels[3], 1);
    image.convertToArgbOrder();
    EXPECT_EQ (image.getPixel (0, 0), 0x04030201u);
}

TEST (ImageBuffers, StrokeDirection)
{
    struct Case { uint8_t a, r, g, b; float expected; };
    // One channel is lit at a time: red stands for 0, green for a quarter turn, blue for a half
    // turn and alpha for a quarter turn the other way.
    const Case cases[] = {
        { 0, 255, 0, 0, 0.0f },
        { 0, 0, 255, 0, juce::MathConstants<float>::halfPi },
        { 0, 0, 0, 255, juce::MathConstants<float>::pi },
        { 255, 0, 0, 0, -juce::MathConstants<float>::halfPi },
    };

    for (auto& c : cases)
    {
        SxImageRgbaBytes image (1, 1);
        setBytes (image, 0, 0, c.a, c.r, c.g, c.b);
        // The fraction 0.7 has to land on column 0. Rounded up it would lie outside this one-pixel
        // image, where the answer is NaN.
        EXPECT_NEAR (image.getStrokeDirection (0.7f, 0.2f), c.expected, 1e-6f);
    }

    SxImageRgbaBytes flat (1, 1);
    setBytes (flat, 0, 0, 128, 128, 128, 128);
    // NaN is the answer for no direction: equal channels favour none, column 5 lies outside, and a
    // NaN position belongs to no pixel.
    EXPECT_TRUE (std::isnan (flat.getStrokeDirection (0, 0)));
    EXPECT_TRUE (std::isnan (flat.getStrokeDirection (5, 0)));
    EXPECT_TRUE (std::isnan (flat.getStrokeDirection (NAN, 0)));
}

TEST (ImageBuffers, ConversionsFromJuceImages)
{
    juce::Image argb (juce::Image::ARGB, 4, 1, true);
    {
        // The inner block ends the write access before the image is converted, and setARGB stores
        // raw bytes without premultiplying them.
        juce::Image::BitmapData data (argb, juce::Image::BitmapData::writeOnly);
        auto px = [&] (int x) { return reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, 0)); };
        px (0)->setARGB (0, 200, 100, 50);    // alpha 0: all zero
        px (1)->setARGB (128, 128, 64, 0);    // premultiplied: undone
        px (2)->setARGB (255, 1, 2, 3);       // opaque: copied
        px (3)->setARGB (10, 10, 10, 10);     // clamp at 255
    }

    SxImageRgbaBytes image (argb);
    EXPECT_EQ (image.getPixel (0, 0), 0u);
    // Undoing the premultiplication truncates: red is 128 x 255 / 128 = 255, green is 64 x 255 /
    // 128 = 127.5, kept as 127.
    EXPECT_EQ (image.getPixel (1, 0), packed::make (128, 255, 127, 0));
    EXPECT_EQ (image.getPixel (2, 0), packed::make (255, 1, 2, 3));
    EXPECT_EQ (image.getPixel (3, 0), packed::make (10, 255, 255, 255));

    juce::Image gray (juce::Image::SingleChannel, 1, 1, true);
    // A single-channel JUCE image stores the colour's alpha, so 77 has to be given as alpha to
    // become the gray level.
    gray.setPixelAt (0, 0, juce::Colour::fromRGBA (0, 0, 0, 77));
    SxImageRgbaBytes fromGray (gray);
    EXPECT_EQ (fromGray.getPixel (0, 0), packed::make (255, 77, 77, 77));

    SxImageAlphaByte alphaFromGray (gray);
    EXPECT_EQ (alphaFromGray.pixels[0], 77);
}

TEST (ImageBuffers, AlphaFromColourImage)
{
    SxImageRgbaBytes image (2, 1);
    setBytes (image, 0, 0, 0, 1, 1, 0);
    setBytes (image, 1, 0, 17, 255, 255, 255);
    // The byte comes from the colours, not from alpha: white with alpha 17 gives 255, and 1, 1, 0,
    // whose mean is 0.67, gives 0.
    SxImageAlphaByte alpha (image);
    EXPECT_EQ (alpha.pixels[0], 0);
    EXPECT_EQ (alpha.pixels[1], 255);
}

TEST (ImageBuffers, CopyFromGrayTouchesCommonArea)
{
    SxImageAlphaByte mask (1, 1);
    mask.pixels[0] = 9;
    SxImageRgbaBytes image (2, 2);
    image.fill (0x55555555);
    image.copyFromGray (mask);
    EXPECT_EQ (image.getPixel (0, 0), packed::make (255, 9, 9, 9));
    EXPECT_EQ (image.getPixel (1, 0), 0x55555555u);
    EXPECT_EQ (image.getPixel (0, 1), 0x55555555u);
}

TEST (ImageBuffers, CopyPixelsFromDifferentSizes)
{
    SxImageRgbaBytes small (1, 2);
    small.fill (7);
    SxImageRgbaBytes big (3, 1);
    big.copyPixelsFrom (small);
    EXPECT_EQ (big.getPixel (0, 0), 7u);
    EXPECT_EQ (big.getPixel (1, 0), 0u);
}

TEST (ImageBuffers, PremultipliedCopyTruncates)
{
    struct Case { uint8_t a, r; uint8_t expectedRed; };
    // Red is alpha x red / 255 without rounding: 1 x 254 / 255 = 0.996 becomes 0, and 128 x 255 /
    // 255 is 128.
    const Case cases[] = { { 1, 255, 1 }, { 1, 254, 0 }, { 128, 255, 128 }, { 255, 254, 254 } };

    for (auto& c : cases)
    {
        SxImageRgbaBytes image (1, 1);
        setBytes (image, 0, 0, c.a, c.r, 0, 0);
        auto juceImage = image.createJuceImage();
        // The raw pixel is read because getPixelAt would undo the premultiplication and hide the
        // truncated byte.
        const juce::Image::BitmapData data (juceImage, juce::Image::BitmapData::readOnly);
        auto* p = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (0, 0));
        EXPECT_EQ (p->getRed(), c.expectedRed);
        EXPECT_EQ (p->getAlpha(), c.a);
    }
}

TEST (ImageBuffers, JuceImageIsASnapshotThatOutlivesItsSource)
{
    auto* image = new SxImageRgbaBytes (2, 2);
    image->fill (packed::make (255, 100, 150, 200));
    juce::Image juceImage = image->createJuceImage();
    // Overwriting the source straight after the conversion shows that the JUCE image has its own
    // pixels.
    image->fill (0);
    EXPECT_EQ (juceImage.getPixelAt (1, 1), juce::Colour (100, 150, 200));

    // JUCE clones pixel data later (copies, duplicateIfShared): the source may be gone by then.
    image->release();
    juce::Image copy = juceImage.createCopy();
    {
        juce::Graphics g (juceImage);
        g.fillAll (juce::Colours::black);
    }
    EXPECT_EQ (copy.getPixelAt (1, 1), juce::Colour (100, 150, 200));
    EXPECT_EQ (juceImage.getPixelAt (1, 1), juce::Colours::black);
}

TEST (ImageBuffers, AlphaImageToJuce)
{
    SxImageAlphaByte alpha (2, 1);
    alpha.pixels[1] = 90;
    auto juceImage = alpha.createJuceImage();
    EXPECT_EQ (juceImage.getPixelAt (1, 0), juce::Colour (90, 90, 90));
    EXPECT_EQ (juceImage.getPixelAt (0, 0), juce::Colour (0, 0, 0));
}

TEST (ImageBuffers, PlatformBitmapArrivesPremultiplied)
{
    SxBitmapImageRep rep (2, 1, false);
    const uint8_t px[] = { 255, 10, 20, 30, 128, 255, 0, 100 };
    std::memcpy (rep.getData(), px, sizeof (px));

    SxImageRgbaBytes image (rep);
    EXPECT_EQ (image.getPixel (0, 0), packed::make (255, 10, 20, 30));
    // The bitmap's second pixel is 128, 255, 0, 100. The image keeps multiplied colours: 255 x 128
    // / 255 = 128 and 100 x 128 / 255 = 50.2, cut to 50.
    EXPECT_EQ (image.getPixel (1, 0), packed::make (128, 128, 0, 50));

    std::unique_ptr<SxBitmapImageRep> back (image.createBitmapImageRep());
    EXPECT_EQ (back->getPixelsWide(), 2);
    // The way back must not multiply a second time, so the 8 bytes of the two pixels match
    // exactly.
    EXPECT_EQ (std::memcmp (back->getData(), image.pixels, 8), 0);
}

// Large blocks take another path (huge pages) than small ones; both must
// come zero-filled, also where a freed block of the same size is reused.
TEST (ImageBuffers, PixelBlocksAreZeroFilledAtEverySize)
{
    for (const size_t numBytes : { (size_t) 1, (size_t) 4096, (size_t) 6 << 20 })
    {
        // The second round may be handed the block just released, still full of 0xab from the
        // first, so missing zeroing would show here.
        for (int round = 0; round < 2; ++round)
        {
            auto* block = pixelblocks::allocateZeroed (numBytes);
            ASSERT_NE (block, nullptr) << numBytes;

            size_t nonZero = 0;
            for (size_t i = 0; i < numBytes; ++i)
                nonZero += block[i] != 0 ? 1 : 0;

            EXPECT_EQ (nonZero, 0u) << numBytes << " bytes, round " << round;
            std::memset (block, 0xab, numBytes);
            pixelblocks::release (block);
        }
    }
}

TEST (ImageBuffers, PixelBlocksRefuseImpossibleSizes)
{
    const size_t maximum = std::numeric_limits<size_t>::max();
    EXPECT_EQ (pixelblocks::allocateZeroed (0), nullptr);
    EXPECT_EQ (pixelblocks::allocateZeroed (0, 4), nullptr);
    EXPECT_EQ (pixelblocks::allocateZeroed (maximum / 2, 4), nullptr);
    // This size fits size_t, but adding 2 or more to it, for a header or for rounding up, wraps
    // around to a tiny number.
    EXPECT_EQ (pixelblocks::allocateZeroed (maximum - 1), nullptr);

    // The pixel count is 2 to the power 60, which is 0 in wrapped 32-bit arithmetic. The
    // constructor must end with an image without pixels, not with a small block behind a huge
    // size.
    SxImageRgbaBytes tooLarge (1 << 30, 1 << 30);
    EXPECT_FALSE (tooLarge.hasPixels());
}
