/*
 * Checks the pixel layout as pictures pass between the toolkit's images, the bitmap form and the
 * RGBA image. The bitmap holds four bytes a pixel, alpha first, with colours premultiplied, while
 * the toolkit's getPixelAt gives plain colours. Tests compare raw bytes, allowing for rounding
 * where alpha is partial.
 */
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxBitmapImageRep.h"
#include <gtest/gtest.h>

TEST (BitmapImageRep, TakesToolkitImagesPremultipliedAlphaFirst)
{
    juce::Image argb (juce::Image::ARGB, 2, 1, true);
    argb.setPixelAt (0, 0, juce::Colour ((uint8_t) 255, (uint8_t) 0, (uint8_t) 100, (uint8_t) 128));
    juce::Image rgb (juce::Image::RGB, 1, 1, true);
    rgb.setPixelAt (0, 0, juce::Colour (10, 20, 30));
    juce::Image single (juce::Image::SingleChannel, 1, 1, true);
    single.setPixelAt (0, 0, juce::Colour::fromRGBA (0, 0, 0, 77));

    // At alpha 128, red 255 becomes 128 and blue 100 becomes 100 x 128 / 255 = 50. A single
    // channel value of 77 comes out as opaque grey.
    const struct { juce::Image image; std::array<int, 4> first; const char* what; } cases[] = {
        { argb, { 128, 128, 0, 50 }, "ARGB" },
        { rgb, { 255, 10, 20, 30 }, "RGB" },
        { single, { 255, 77, 77, 77 }, "single channel" },
    };

    for (const auto& c : cases)
    {
        const SxBitmapImageRep bitmap (c.image);
        ASSERT_TRUE (bitmap.isValid()) << c.what;
        EXPECT_TRUE (bitmap.isPremultiplied());
        const uint8_t* p = bitmap.getData();

        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (p[i], c.first[(size_t) i], 1) << c.what << " byte " << i;
    }

    EXPECT_EQ (SxBitmapImageRep (argb).getData()[4], 0) << "transparent stays zero";
}

TEST (BitmapImageRep, HandsPicturesToTheToolkitAndBack)
{
    SxImageRgbaBytes image (3, 2);
    image.setPixel (packed::make (255, 200, 100, 50), 0, 0);
    image.setPixel (packed::make (128, 255, 0, 100), 1, 0);

    const auto shown = image.createNSImage();
    ASSERT_EQ (shown.getWidth(), 3);
    EXPECT_EQ (shown.getPixelAt (0, 0), juce::Colour ((uint8_t) 200, (uint8_t) 100, (uint8_t) 50, (uint8_t) 255));
    EXPECT_EQ (shown.getPixelAt (1, 0).getAlpha(), 128);
    EXPECT_NEAR (shown.getPixelAt (1, 0).getRed(), 255, 2);
    EXPECT_EQ (shown.getPixelAt (2, 1).getAlpha(), 0);

    // Back through the platform's form: translucent colours arrive premultiplied.
    const SxBitmapImageRep handedOver (shown);
    const SxImageRgbaBytes back (handedOver);
    EXPECT_EQ (back.getPixel (0, 0), packed::make (255, 200, 100, 50));
    // Bytes 4 to 7 are the second pixel: alpha 128, then red 255 scaled to 128. The opaque first
    // pixel is unchanged by premultiplying.
    EXPECT_EQ (back.getRow (0)[4], 128);
    EXPECT_NEAR (back.getRow (0)[5], 128, 1);

    // Both are made before the pixel changes, which is what separates them. The view reads the
    // image's own memory, so the image must outlive it.
    std::unique_ptr<SxBitmapImageRep> copy (image.createCGImage (true)), view (image.createCGImage (false));
    image.setPixel (packed::make (255, 1, 2, 3), 2, 1);
    // Pixel 2 starts at byte 2 x 4 = 8 with its alpha, followed by red at byte 9.
    EXPECT_EQ (copy->getRow (1)[8], 0) << "a copy keeps the picture as it was";
    EXPECT_EQ (view->getRow (1)[9], 1) << "a view shows the live block";
    EXPECT_EQ (view->createJuceImage().getPixelAt (2, 1), juce::Colour ((uint8_t) 1, (uint8_t) 2, (uint8_t) 3, (uint8_t) 255));
}
