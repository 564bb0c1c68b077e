/*
 * Checks copying, scaling, cropping and point sampling for the colour image and the single-channel
 * image. Mode numbers choose the method: 0 nearest, 1 bilinear, 2 bicubic, 3 area average, and 4
 * picks between averaging and bilinear from the widths. Regions include both edges, and a target
 * pixel x samples the source at x times the source size over the new size, without a half-pixel
 * shift. The two image classes are tested side by side because they differ in places, such as mode
 * 4 at equal width or rows outside the source.
 */
#include <gtest/gtest.h>
#include "ImageTestHelpers.h"

using namespace lumivale::test;

namespace
{
    // Opaque pixels whose red byte tells them apart.
    SxImageRgbaBytes redRow (std::initializer_list<int> reds, int rows = 1)
    {
        // The width is the length of the list, and each row repeats the same reds.
        const int w = (int) reds.size();
        SxImageRgbaBytes image (w, rows);
        for (int y = 0; y < rows; ++y)
        {
            int x = 0;
            for (int r : reds)
                image.setPixel (packed::make (255, (uint8_t) r, 0, 0), x++, y);
        }
        return image;
    }
}

TEST (ImageResampling, CopyRegionMapsAndClips)
{
    const auto source = redRow ({ 10, 20, 30, 40 });

    struct Case { const char* what; ImageRegion region; juce::Point<float> point; std::vector<int> expected; };
    // A source column x lands at x - left + point.x. With the region starting at -2, column 0 goes
    // to 2 and column 1 to 3, so the target reads 0, 0, 10, 20. The last region ends before it
    // starts and copies nothing.
    const Case cases[] = {
        { "inner part to the origin", ImageRegion::of (1, 0, 2, 0), { 0, 0 }, { 20, 30, 0, 0 } },
        { "clipped at the right", ImageRegion::of (0, 0, 3, 0), { 2, 0 }, { 0, 0, 10, 20 } },
        { "negative point shifts left", ImageRegion::of (0, 0, 3, 0), { -1, 0 }, { 20, 30, 40, 0 } },
        { "region left of the source", ImageRegion::of (-2, 0, 1, 0), { 0, 0 }, { 0, 0, 10, 20 } },
        { "whole image", ImageRegion::of (0, 0, 3, 0), { 0, 0 }, { 10, 20, 30, 40 } },
        { "empty region", ImageRegion::of (3, 0, 1, 0), { 0, 0 }, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        // A new target is zeroed, so a 0 in the expected list marks a pixel the copy did not
        // reach.
        SxImageRgbaBytes target (4, 1);
        target.copyRegion (source, c.region, c.point);
        EXPECT_EQ (redsOf (target), c.expected) << c.what;

        // The single-channel copy maps the same way.
        SxImageAlphaByte alphaTarget (4, 1);
        alphaTarget.copyRegion (alphaImage (4, 1, { 10, 20, 30, 40 }), c.region, c.point);
        EXPECT_EQ (bytesOf (alphaTarget), c.expected) << c.what << " (single channel)";
    }

    // The single-channel form truncates the caller's region.
    SxImageAlphaByte alphaTarget (4, 1);
    // Both edges lose their fractions, so 1.7 to 2.9 becomes columns 1 and 2. Rounding would have
    // given 2 and 3. The result is written back to the region variable.
    ImageRegion region = ImageRegion::of (1.7f, 0.2f, 2.9f, 0.0f);
    alphaTarget.copyRegion (alphaImage (4, 1, { 10, 20, 30, 40 }), region, { 0, 0 });
    EXPECT_EQ (region, ImageRegion::of (1, 0, 2, 0));
    EXPECT_EQ (bytesOf (alphaTarget), (std::vector<int> { 20, 30, 0, 0 }));
}

TEST (ImageResampling, CopyRegionRowsPlacesEachRow)
{
    auto source = redRow ({ 1, 2, 3, 4 }, 2);
    // The second row is made different, 1, 5, 6, 4, so that repeating the first row would be
    // noticed.
    source.setPixel (packed::make (255, 5, 0, 0), 1, 1);
    source.setPixel (packed::make (255, 6, 0, 0), 2, 1);

    SxImageRgbaBytes target (3, 3);
    target.copyRegionRows (source, ImageRegion::of (1, 0, 2, 1), { 0, 1 });
    EXPECT_EQ (redsOf (target), (std::vector<int> { 0, 0, 0,   2, 3, 0,   5, 6, 0 }));
}

TEST (ImageResampling, SampleAlphaImageBilinearInFixedPoint)
{
    const auto image = alphaImage (2, 2, { 0, 255,   255, 255 });

    struct Case { float x, y; int expected; };
    // Weights are in 256ths and 127 is added before the shift. At 0.5, 0.5 the top row gives 127
    // and the bottom 255, then (127 x 128 + 127 + 255 x 128) >> 8 = 191. The NaN case matters
    // because converting NaN to an integer is undefined in C++, so it has to be dealt with before
    // a column is computed.
    const Case cases[] = {
        { 0.0f, 0.0f, 0 }, { 1.0f, 0.0f, 255 },
        { 0.5f, 0.0f, 127 },        // (0 x 128 + 127 + 255 x 128) >> 8, not 128
        { 0.5f, 0.5f, 191 },        // top 127, bottom 255
        { -3.0f, 0.0f, 0 },         // x held inside like y: the left column
        { 5.0f, 0.0f, 255 },
        { 0.0f, -2.0f, 0 },
        { 0.0f, 9.0f, 255 },
        { std::nanf (""), 0.0f, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sampleAlphaImage (image, 1, c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST (ImageResampling, SampleAlphaImageBicubic)
{
    // Catmull-Rom: at u = 0.5 the weights are -1/16, 9/16, 9/16, -1/16.
    const auto step = alphaImage (4, 1, { 0, 0, 255, 255 });
    EXPECT_EQ (sampleAlphaImage (step, 2, 1.5f, 0.0f), 128);   // 127.5 + 0.5
    EXPECT_EQ (sampleAlphaImage (step, 2, 2.0f, 0.0f), 255);   // whole positions are exact
    EXPECT_EQ (sampleAlphaImage (step, 2, 1.0f, 0.0f), 0);

    // The negative outer weights can push a result out of the byte range. Here it is 17/16 x 255 =
    // 270.94, which would wrap to a nearly black byte if it were not limited. In the mirrored case
    // below, -1/16 x 255 = -15.94 would wrap to a bright one.
    const auto overshoot = alphaImage (4, 1, { 0, 255, 255, 255 });
    EXPECT_EQ (sampleAlphaImage (overshoot, 2, 1.5f, 0.0f), 255);   // 270.9 limited

    const auto undershoot = alphaImage (4, 1, { 255, 0, 0, 0 });
    EXPECT_EQ (sampleAlphaImage (undershoot, 2, 1.5f, 0.0f), 0);    // -15.4 limited
}

TEST (ImageResampling, SingleChannelResizeModes)
{
    struct Case { const char* what; std::vector<int> source; int sw, sh, nw, nh, mode; std::vector<int> expected; };
    // Halving the width samples at 0 and 2, so nearest and bilinear both pick 10 and 30, while
    // averaging takes pairs: (10 + 20) / 2 = 15. Doubling samples at 0, 0.5, 1 and 1.5, and the
    // last position is held at the final column, which gives 255. A mode outside the known ones,
    // 50, still changes the size but leaves the pixels at 0.
    const Case cases[] = {
        { "nearest shrink", { 10, 20, 30, 40 }, 4, 1, 2, 1, 0, { 10, 30 } },
        { "bilinear shrink", { 10, 20, 30, 40 }, 4, 1, 2, 1, 1, { 10, 30 } },
        { "area shrink", { 10, 20, 30, 40 }, 4, 1, 2, 1, 3, { 15, 35 } },
        { "automatic shrink averages", { 10, 20, 30, 40 }, 4, 1, 2, 1, 4, { 15, 35 } },
        { "nearest enlarge", { 0, 255 }, 2, 1, 4, 1, 0, { 0, 0, 255, 255 } },
        { "bilinear enlarge", { 0, 255 }, 2, 1, 4, 1, 1, { 0, 127, 255, 255 } },
        { "automatic enlarge is bilinear", { 0, 255 }, 2, 1, 4, 1, 4, { 0, 127, 255, 255 } },
        // width unchanged: mode 4 still averages (rows 0 and 1 together)
        { "automatic with equal width", { 10, 20, 30, 40,   30, 40, 50, 60 }, 4, 2, 4, 1, 4, { 20, 30, 40, 50 } },
        { "new size without content", { 10, 20 }, 2, 1, 3, 1, 50, { 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SxImageAlphaByte image (c.sw, c.sh);
        // The values go in as one run, row after row, so the list must hold exactly sw x sh of
        // them.
        std::copy (c.source.begin(), c.source.end(), image.pixels);
        image.resize (c.nw, c.nh, c.mode);
        ASSERT_EQ (image.width, c.nw) << c.what;
        ASSERT_EQ (image.height, c.nh) << c.what;
        EXPECT_EQ (bytesOf (image), c.expected) << c.what;
    }
}

TEST (ImageResampling, SingleChannelBilinearResizeSamplesEachPixelAsTheSamplerDoes)
{
    // A picture of uneven rows and columns, enlarged and shrunk by odd factors.
    SxImageAlphaByte source (37, 23);
    for (int i = 0; i < 37 * 23; ++i)
        source.pixels[i] = (uint8_t) ((i * 97 + (i / 37) * 31) % 251);

    // The sizes enlarge both ways, shrink both ways, change the height alone, and shrink one way
    // while enlarging the other.
    const juce::Point<int> sizes[] = { { 53, 31 }, { 16, 11 }, { 37, 9 }, { 5, 40 } };

    for (const auto size : sizes)
    {
        SxImageAlphaByte image (source);
        image.resize (size.x, size.y, 1);
        ASSERT_EQ (image.width, size.x);

        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
            {
                // The bytes are compared exactly, so the position is computed in this order and in
                // float. An equivalent formula may round differently in the last bit, which can
                // move the fixed-point weight and change the byte.
                const float sx = 37.0f * (float) x * (1.0f / (float) size.x);
                const float sy = 23.0f * (float) y * (1.0f / (float) size.y);
                ASSERT_EQ (image.getRow (y)[x], sampleAlphaImage (source, 1, sx, sy))
                    << size.x << "x" << size.y << " at " << x << ", " << y;
            }
    }
}

TEST (ImageResampling, ATopLeftResizeIsTheCornerOfTheWholeResize)
{
    SxImageAlphaByte source (37, 23);
    for (int i = 0; i < 37 * 23; ++i)
        source.pixels[i] = (uint8_t) ((i * 97 + (i / 37) * 31) % 251);

    // Holds the full new size and mode, then the corner asked for, then the corner expected. The
    // request is limited to between one pixel and the full new size, so 40 x 40 of a 16 x 11
    // result gives 16 x 11.
    struct Case { int nw, nh, mode, keptWidth, keptHeight, width, height; };
    const Case cases[] = {
        { 74, 46, 1, 30, 20, 30, 20 },    // enlarged, bilinear
        { 74, 46, 0, 50, 10, 50, 10 },    // nearest
        { 16, 11, 3, 9, 11, 9, 11 },      // area average
        { 16, 11, 4, 40, 40, 16, 11 },    // kept larger than the new size: all of it
        { 37, 23, 1, 12, 5, 12, 5 },      // same size: a copy
        { 74, 46, 1, 0, -3, 1, 1 },       // at least a pixel
    };

    for (const auto& c : cases)
    {
        SxImageAlphaByte whole (source), corner (source);
        whole.resize (c.nw, c.nh, c.mode);
        // The scale must come from the full size, not from the kept part. Going from 37 to 74
        // columns steps by 0.5 even if 30 are kept; a step of 37 / 30 would squeeze the whole
        // picture into the corner.
        corner.resizeTopLeft (c.nw, c.nh, c.mode, c.keptWidth, c.keptHeight);
        ASSERT_EQ (corner.width, c.width) << c.nw << " mode " << c.mode;
        ASSERT_EQ (corner.height, c.height) << c.nw << " mode " << c.mode;

        for (int y = 0; y < corner.height; ++y)
            for (int x = 0; x < corner.width; ++x)
                ASSERT_EQ (corner.getRow (y)[x], whole.getRow (y)[x]) << c.nw << " mode " << c.mode << " at " << x << ", " << y;
    }
}

TEST (ImageResampling, FourChannelResizeModes)
{
    struct Case { const char* what; std::vector<int> reds; int sw, sh, nw, nh, mode; std::vector<int> expected; };
    // In mode 4 a smaller width averages, while an equal or larger one is bilinear. The
    // single-channel image differs at equal width, where it averages. Mode 2 gives the bilinear
    // result 0, 127, 255, 255 here, and enlarging by area average repeats pixels instead of
    // blending them.
    const Case cases[] = {
        { "shrinking width averages", { 10, 20, 30, 40 }, 4, 1, 2, 1, 4, { 15, 35 } },
        { "nearest shrink", { 10, 20, 30, 40 }, 4, 1, 2, 1, 0, { 10, 30 } },
        { "enlarging is bilinear", { 0, 255 }, 2, 1, 4, 1, 4, { 0, 127, 255, 255 } },
        { "area enlarge repeats pixels", { 0, 255 }, 2, 1, 4, 1, 3, { 0, 0, 255, 255 } },
        // equal width, height halved: bilinear picks row 0 where averaging would give 100
        { "equal width is bilinear", { 0, 0,   200, 200 }, 2, 2, 2, 1, 4, { 0, 0 } },
        { "bicubic samples bilinearly", { 0, 255 }, 2, 1, 4, 1, 2, { 0, 127, 255, 255 } },
    };

    for (const auto& c : cases)
    {
        SxImageRgbaBytes image (c.sw, c.sh);
        for (int i = 0; i < c.sw * c.sh; ++i)
            image.setPixel (packed::make (255, (uint8_t) c.reds[(size_t) i], 0, 0), i % c.sw, i / c.sw);

        // A new image draws a new name, so a resize that works through a temporary image must not
        // take over that image's name.
        const auto name = image.name;
        image.resize (c.nw, c.nh, c.mode);
        ASSERT_EQ (image.width, c.nw) << c.what;
        ASSERT_EQ (image.height, c.nh) << c.what;
        EXPECT_EQ (redsOf (image), c.expected) << c.what;
        EXPECT_EQ (pixelAt (image, 0, 0).a, 255) << c.what;
        EXPECT_EQ (image.name, name);
    }

    // An impossible size keeps the picture.
    auto image = redRow ({ 1, 2 });
    // A width of 0 is refused as a whole: neither the size nor the pixels change.
    image.resize (0, 5, 1);
    EXPECT_EQ (redsOf (image), (std::vector<int> { 1, 2 }));
}

TEST (ImageResampling, AreaAverageSpansOutsideTheSource)
{
    // Row span beyond the source: the single-channel resampler leaves the row,
    // the four-channel one writes transparent black.
    SxImageAlphaByte alphaTarget (2, 1);
    // The value 77 marks the target, so it shows whether a row was skipped or overwritten.
    alphaTarget.pixels[0] = alphaTarget.pixels[1] = 77;
    alphaTarget.resampleRegion (alphaImage (4, 2, { 1, 2, 3, 4, 5, 6, 7, 8 }),
                                ImageRegion::of (0, 5, 4, 7), ImageRegion::of (0, 0, 2, 1), 3);
    EXPECT_EQ (bytesOf (alphaTarget), (std::vector<int> { 77, 77 }));

    auto rgbaTarget = filledImage (2, 1, { 255, 77, 77, 77 });
    rgbaTarget.resampleRegion (filledImage (4, 2, { 255, 1, 1, 1 }), ImageRegion::of (0, 5, 3, 7),
                               ImageRegion::of (0, 0, 1, 0), 3);
    EXPECT_EQ (pixelAt (rgbaTarget, 0, 0), (Argb { 0, 0, 0, 0 }));
    EXPECT_EQ (pixelAt (rgbaTarget, 1, 0), (Argb { 0, 0, 0, 0 }));

    // Four columns -2..1 of a two-pixel source: the two outside count and add 0.
    SxImageRgbaBytes one (1, 1);
    // Averaging divides by four columns although two exist: red is (0 + 0 + 200 + 200) / 4 = 100
    // and alpha is 510 / 4 = 127.5, cut to 127.
    one.resampleRegion (filledImage (2, 1, { 255, 200, 0, 0 }), ImageRegion::of (-2, 0, 1, 0), ImageRegion::of (0, 0, 0, 0), 3);
    EXPECT_EQ (pixelAt (one, 0, 0), (Argb { 127, 100, 0, 0 }));
}

TEST (ImageResampling, NearestRowsAboveTheSourceAreTransparent)
{
    // The target starts white, so transparent pixels prove that the rows were written and not
    // skipped. The source's top row is not stretched upwards, unlike in the point samplers, which
    // hold a position at the edge.
    auto target = filledImage (2, 2, { 255, 255, 255, 255 });
    // Four source rows -4..-1 into two target rows: fy = -4 and -2.
    target.resampleRegion (filledImage (2, 2, { 255, 9, 9, 9 }), ImageRegion::of (0, -4, 1, -1), ImageRegion::of (0, 0, 1, 1), 0);
    EXPECT_EQ (redsOf (target), (std::vector<int> { 0, 0, 0, 0 }));
    EXPECT_EQ (pixelAt (target, 1, 1).a, 0);
}

TEST (ImageResampling, EqualSizedRegionsCopyWhateverTheMode)
{
    const auto source = rgbaImage (2, 2, { { 255, 1, 0, 0 }, { 255, 2, 0, 0 }, { 255, 3, 0, 0 }, { 255, 4, 0, 0 } });

    for (int mode : { 0, 1, 2, 3, 4 })
    {
        SxImageRgbaBytes target (4, 4);
        // Both regions are 2 x 2, so there is no scale and source pixel 0, 0 moves to 1, 1
        // unblended. The border of zeros shows that nothing outside the target region is written.
        target.resampleRegion (source, ImageRegion::of (0, 0, 1, 1), ImageRegion::of (1, 1, 2, 2), mode);
        EXPECT_EQ (redsOf (target), (std::vector<int> { 0, 0, 0, 0,   0, 1, 2, 0,   0, 3, 4, 0,   0, 0, 0, 0 })) << mode;

        SxImageAlphaByte alphaTarget (3, 1);
        alphaTarget.resampleRegion (alphaImage (2, 1, { 5, 6 }), ImageRegion::of (0, 0, 1, 0), ImageRegion::of (1, 0, 2, 0), mode);
        EXPECT_EQ (bytesOf (alphaTarget), (std::vector<int> { 0, 5, 6 })) << mode;
    }
}

TEST (ImageResampling, CropToRectCoversAndCentres)
{
    // 2 : 1 picture, columns red 0, 10, ..., 70, into a 6 x 6 square: the box is
    // 12 x 6 placed at x = -3, so the square shows source columns 2 to 5.33.
    auto image = redRow ({ 0, 10, 20, 30, 40, 50, 60, 70 }, 4);
    // The source step is 8 / 12 = 0.667. The first visible column is the fourth of the box, at 3 x
    // 0.667 = 2, which gives 20, and the next one lies at 2.667, which gives 26.67, cut to 26. The
    // image itself takes on the size of the rectangle.
    image.cropToRect (ImageRegion::of (0, 0, 5, 5), 1);

    ASSERT_EQ (image.width, 6);
    ASSERT_EQ (image.height, 6);
    const auto reds = redsOf (image);
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ (std::vector<int> (reds.begin() + y * 6, reds.begin() + y * 6 + 6),
                   (std::vector<int> { 20, 26, 33, 40, 46, 53 })) << y;

    // Same-aspect halving keeps the middle: box 4 x 2 at x = -1, an exact copy.
    auto wide = redRow ({ 1, 2, 3, 4 }, 2);
    wide.cropToRect (ImageRegion::of (0, 0, 1, 1), 3);
    EXPECT_EQ (redsOf (wide), (std::vector<int> { 2, 3, 2, 3 }));
}

TEST (ImageResampling, SampleBilinearClampsPositions)
{
    const auto image = rgbaImage (2, 1, { { 0, 0, 0, 0 }, { 255, 255, 255, 255 } });
    // The four bytes are blended separately, without weighing colours by alpha. Halfway between
    // transparent black and opaque white the colours are therefore 127, not 255.
    EXPECT_EQ (Argb::of (image.sampleBilinear (0.5f, 0.0f, 1)), (Argb { 127, 127, 127, 127 }));
    EXPECT_EQ (Argb::of (image.sampleBilinear (-5.0f, 3.0f, 1)), (Argb { 0, 0, 0, 0 }));
    EXPECT_EQ (Argb::of (image.sampleBilinear (9.0f, -1.0f, 1)), (Argb { 255, 255, 255, 255 }));
}

TEST (ImageResampling, CopyToJuceImagePremultipliesWithItsOwnRounding)
{
    const auto image = rgbaImage (3, 1, { { 255, 255, 255, 255 }, { 0, 200, 200, 200 }, { 128, 255, 0, 0 } });
    juce::Image target (juce::Image::ARGB, 3, 1, true);
    // The background colour makes it visible which pixels the copy reaches, including the fully
    // transparent one that has to replace it with 0.
    target.clear (target.getBounds(), juce::Colour (0x11223344));

    ImageRegion region = ImageRegion::of (-4, 0, 1, 0);
    image.copyToJuceImage (target, region, true);
    EXPECT_EQ (region, ImageRegion::of (0, 0, 1, 0));

    const juce::Image::BitmapData data (target, juce::Image::BitmapData::readOnly);
    auto at = [&] (int x) { return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, 0)); };
    // Opaque white loses one step per colour while alpha is copied as it is. createJuceImage
    // divides by 255 instead and keeps an opaque colour unchanged, so the two conversions are not
    // interchangeable.
    EXPECT_EQ (at (0).getAlpha(), 255);
    EXPECT_EQ (at (0).getRed(), 254);      // (255 x 255 + 127) >> 8
    EXPECT_EQ (at (1).getNativeARGB(), 0u);
    EXPECT_NE (at (2).getNativeARGB(), 0u); // outside the region: untouched

    // Here none() stands for the whole image. The pixel access opened above is still in use, so
    // this second copy has to write into the same pixel memory for the reads below to see it.
    ImageRegion all = ImageRegion::none();
    image.copyToJuceImage (target, all, false);
    EXPECT_EQ (at (2).getRed(), 127);      // (255 x 128 + 127) >> 8
    EXPECT_EQ (at (2).getAlpha(), 128);
}
