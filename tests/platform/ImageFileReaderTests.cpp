/*
 * Encodes flat pictures in memory, hands their bytes to ImageFileReader::readPicture and checks
 * the picture, its flags or the wording of its error. The first tests cover colour, alpha and
 * resolution of well-formed JPEG and PNG files. The later ones cut files short or overwrite the
 * size in their headers, to pin down which of them are refused, with what message, and which still
 * open. Size limits and data length are tested as separate grounds for refusal, so the claimed
 * sizes are chosen to trip one and not the other. The tests share no state; each builds its own
 * files.
 */
#include "FormatFixtures.h"
#include "PictureFixtures.h"
#include "platform/ImageFileReader.h"
#include "platform/JpegImageReader.h"
#include <gtest/gtest.h>
#include <png.h>

using namespace fixtures;

namespace
{
    // Alpha, red, green, blue of the pixel.
    std::array<int, 4> pixelAt (const SxImageRgbaBytes& image, int x, int y)
    {
        // Each pixel takes four bytes, alpha first, so pixel 12 of a row starts at byte 48.
        const uint8_t* p = image.getRow (y) + x * 4;
        return { p[0], p[1], p[2], p[3] };
    }

    // Looks at the centre pixel alone, which is enough because the fixtures are one flat colour.
    // Alpha has to match exactly; the tolerance is for red, green and blue. The ASSERT leaves this
    // helper before it touches an image that is not there.
    void expectColour (const DecodedPicture& picture, int a, int r, int g, int b, int tolerance, const std::string& what)
    {
        ASSERT_TRUE (picture.isValid()) << what << ": " << picture.error;
        const auto p = pixelAt (*picture.image, picture.image->width / 2, picture.image->height / 2);
        EXPECT_EQ (p[0], a) << what;
        EXPECT_NEAR (p[1], r, tolerance) << what;
        EXPECT_NEAR (p[2], g, tolerance) << what;
        EXPECT_NEAR (p[3], b, tolerance) << what;
    }
}

TEST (ImageFileReader, DecodesEveryJpegColourSpaceAsOpaqueRgb)
{
    const struct { JpegInk ink; bool progressive; const char* what; } cases[] = {
        { JpegInk::rgb, false, "baseline" },
        { JpegInk::rgb, true, "progressive" },
        { JpegInk::cmyk, false, "Adobe CMYK (inverted inks)" },
        { JpegInk::cmykWithoutAdobeMarker, false, "plain CMYK" },
        { JpegInk::ycck, false, "YCCK" },
    };

    for (const auto& c : cases)
    {
        // The same colour goes in whatever the ink, so one expectation serves all cases. The
        // tolerance of 6 leaves room for JPEG's loss and for the conversion to and from inks.
        const auto file = makeJpeg (24, 16, c.ink, 200, 120, 40, c.progressive);
        const auto picture = ImageFileReader::readPicture (file.data(), file.size());
        EXPECT_EQ (picture.formatName, "JPEG");
        EXPECT_FALSE (picture.truncated) << c.what;
        expectColour (picture, 255, 200, 120, 40, 6, c.what);
        EXPECT_EQ (picture.image->width, 24);
        EXPECT_EQ (picture.image->height, 16);
    }

    // The level of grey is the first colour argument; the zeros after it must not show, so 90 is
    // expected in all three channels.
    const auto grey = makeJpeg (8, 8, JpegInk::grey, 90, 0, 0);
    expectColour (ImageFileReader::readPicture (grey.data(), grey.size()), 255, 90, 90, 90, 2, "grey");
}

// A file without alpha or a transparent colour is told as opaque: a host's
// PNG goes back with the channels it came with.
TEST (ImageFileReader, DecodesPngColourTypesWithStraightAlpha)
{
    // The colour expected back is the one put in, not scaled by alpha: red 200 at alpha 128 must
    // return as 200, where premultiplied bytes would hold about 100. Types without alpha state 255
    // here and are expected to be opaque.
    const struct { int type, depth; bool interlaced; int a, r, g, b; bool opaque; const char* what; } cases[] = {
        { PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 128, 200, 100, 50, false, "RGBA" },
        { PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 128, 200, 100, 50, false, "16-bit RGBA" },
        { PNG_COLOR_TYPE_RGB, 8, true, 255, 10, 20, 30, true, "interlaced RGB" },
        { PNG_COLOR_TYPE_GRAY, 8, false, 255, 70, 70, 70, true, "grey" },
        { PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 40, 70, 70, 70, false, "grey with alpha" },
        { PNG_COLOR_TYPE_PALETTE, 8, false, 99, 1, 2, 3, false, "palette with transparency" },
    };

    for (const auto& c : cases)
    {
        // In a picture of 5 x 3 the centre is pixel (2, 1). Odd rows belong to the last Adam7
        // pass, so the interlaced case looks at a pixel from the end of the data. PNG loses
        // nothing, hence the tolerance of 0.
        const auto file = makePng (5, 3, c.type, c.depth, (uint8_t) c.r, (uint8_t) c.g, (uint8_t) c.b, (uint8_t) c.a, c.interlaced);
        const auto picture = ImageFileReader::readPicture (file.data(), file.size());
        EXPECT_EQ (picture.formatName, "PNG");
        EXPECT_EQ (picture.opaque, c.opaque) << c.what;
        expectColour (picture, c.a, c.r, c.g, c.b, 0, c.what);
    }
}

TEST (ImageFileReader, ReadsTheResolutionOr72)
{
    const auto jpeg = makeJpeg (4, 4, JpegInk::rgb, 1, 2, 3, false, 300);
    const auto png = makePng (4, 4, PNG_COLOR_TYPE_RGB, 8, 1, 2, 3, 255, false, 11811);   // 300 dpi
    const auto plain = makePng (4, 4, PNG_COLOR_TYPE_RGB, 8, 1, 2, 3, 255);

    EXPECT_DOUBLE_EQ (ImageFileReader::readPicture (jpeg.data(), jpeg.size()).dotsPerInchX, 300.0);
    // PNG stores whole pixels per metre, so 300 dpi cannot be exact: 11811 x 0.0254 = 299.9994.
    // The JPEG is given its density in dots per inch and can be compared exactly.
    EXPECT_NEAR (ImageFileReader::readPicture (png.data(), png.size()).dotsPerInchY, 300.0, 0.01);
    EXPECT_DOUBLE_EQ (ImageFileReader::readPicture (plain.data(), plain.size()).dotsPerInchX, 72.0);
}

// Every hostile or broken picture ends in a clear error or a picture.
TEST (ImageFileReader, RefusesOrDecodesBrokenPicturesWithoutCrashing)
{
    const auto png = makePng (64, 48, PNG_COLOR_TYPE_RGB, 8, 1, 2, 3, 255);
    const auto jpeg = makeJpeg (64, 48, JpegInk::rgb, 1, 2, 3);
    const auto progressive = makeJpeg (64, 48, JpegInk::rgb, 1, 2, 3, true);
    // A bitmap one row high that states this width.
    const auto bmpOfWidth = [] (int32_t width)
    {
        auto file = makeBmp (SxImageRgbaBytes (160, 1), 24, 72.0);
        // The width lies at byte 18 of a bitmap, after the 14-byte file header and the 4-byte size
        // of the info header, lowest byte first. The cast to unsigned keeps the two's complement
        // bits: -160 is stored as 60 ff ff ff in hex.
        for (int i = 0; i < 4; ++i)
            file[18 + (size_t) i] = (uint8_t) ((uint32_t) width >> (8 * i));
        return file;
    };

    // The cuts follow PNG's layout: 8 bytes of signature, then 25 of header chunk, which makes 33.
    // Cutting 5 bytes off the end leaves all the pixel data and breaks only the closing chunk, and
    // that is still refused. The claim of 30000 x 30000 keeps within the side limit but is 900
    // megapixels; 100000 x 100000 breaks both limits.
    const struct { Bytes file; const char* mentions; const char* what; } refused[] = {
        { cutAfter (png, 8), "damaged PNG", "PNG cut after its signature" },
        { cutAfter (png, 33), "damaged PNG", "PNG cut after its header" },
        { cutAfter (png, 100), "damaged PNG", "PNG cut in its data" },
        { cutAfter (png, png.size() / 2), "damaged PNG", "PNG cut in half" },
        { cutAfter (png, png.size() - 5), "damaged PNG", "PNG cut before its end" },
        { withStatedSize (png, 30000, 30000), "30000 x 30000", "PNG claiming 30000 x 30000" },
        { withStatedSize (png, 100000, 100000), "100000 x 100000", "PNG claiming 100000 x 100000" },
        { withStatedSize (jpeg, 65000, 65000), "65000 x 65000", "baseline JPEG claiming 65000 x 65000" },
        { withStatedSize (progressive, 65000, 65000), "65000 x 65000", "progressive JPEG claiming 65000 x 65000" },
        { withStatedSize (jpeg, 0, 48), "JPEG", "JPEG of no width" },
        { bmpOfWidth (-160), "its header states a negative size (-160 x 1 pixels)", "BMP of a negative width" },
        { bmpOfWidth (0), "its header states a size without pixels (0 x 1 pixels)", "BMP of no width" },
        { cutAfter (jpeg, 3), "damaged JPEG", "JPEG cut after its signature" },
        { Bytes { 'h', 'e', 'l', 'l', 'o' }, "not a picture", "text" },
        { Bytes {}, "empty", "nothing" },
    };

    for (const auto& c : refused)
    {
        const auto picture = ImageFileReader::readPicture (c.file.data(), c.file.size());
        EXPECT_FALSE (picture.isValid()) << c.what;
        EXPECT_TRUE (picture.error.contains (c.mentions)) << c.what << ": " << picture.error;
    }

    // A JPEG cut short decodes as far as its data goes.
    for (const size_t length : { (size_t) 200, jpeg.size() / 2, jpeg.size() - 2 })
    {
        // The shortest length may end before any pixels can be decoded, while the longest drops
        // only the two-byte end marker. So either outcome is accepted below, but a picture must
        // have its full width and be marked truncated, and a refusal must say the JPEG is damaged.
        const auto cut = cutAfter (jpeg, length);
        const auto picture = ImageFileReader::readPicture (cut.data(), cut.size());

        if (picture.isValid())
        {
            EXPECT_EQ (picture.image->width, 64);
            EXPECT_TRUE (picture.truncated) << length;
        }
        else
        {
            EXPECT_TRUE (picture.error.contains ("damaged JPEG")) << length << ": " << picture.error;
        }
    }
}

// Refused before its pixels are allocated when the data cannot hold even the
// first scan of the picture it claims (or, in a PNG or a GIF, the picture at
// deflate's or LZW's best); flat pictures coded as tightly as their codes
// allow still open.
TEST (ImageFileReader, RefusesDataThatEndsLongBeforeItsPicture)
{
    // Two bits a block: as little as a sequential Huffman scan can hold.
    const auto tightFlat = makeJpeg (1024, 1024, JpegInk::grey, 128, 0, 0, false, 0, JpegCoding::optimized);
    // Used on both sides: opened as it is below, to show that the check on data length does not
    // turn away the tightest honest coding.
    const auto tightGif = makeFlatGif (1024, 1024);
    // Large enough for LZW's table to fill: at its best from then on.
    const auto largeGif = makeFlatGif (8192, 8192);
    // Every size claimed here is within the default limits, so that only the lack of data can
    // refuse it: 12000 x 12000 is 144 megapixels, and 32000 x 4600 is 147.2 with its longer side
    // under 32767. The flat grey JPEG has 128 x 128 blocks, which at two bits each need 4096
    // bytes; half the file cannot hold them.
    const struct { Bytes file; const char* what; } refused[] = {
        { withStatedSize (makeJpeg (64, 48, JpegInk::rgb, 1, 2, 3), 12000, 12000), "baseline claiming 12000 x 12000" },
        { withStatedSize (makeJpeg (64, 48, JpegInk::grey, 1, 2, 3), 12000, 12000), "grey baseline claiming 12000 x 12000" },
        { withStatedSize (makeJpeg (64, 48, JpegInk::rgb, 1, 2, 3, true), 32000, 4600), "progressive claiming 32000 x 4600" },
        { withStatedSize (makeJpeg (64, 48, JpegInk::cmyk, 1, 2, 3), 4000, 4000), "CMYK claiming 4000 x 4000" },
        { cutAfter (tightFlat, tightFlat.size() / 2), "flat grey with fitted tables, cut in half" },
        { withStatedSize (makePng (16, 16, PNG_COLOR_TYPE_RGB, 8, 1, 2, 3, 255), 12000, 12000), "PNG claiming 12000 x 12000" },
        { makeFlatGif (16, 16, 12000, 12000), "GIF claiming 12000 x 12000" },
        { cutAfter (largeGif, largeGif.size() / 2), "flat 8192 x 8192 GIF coded at LZW's best, cut in half" },
    };

    for (const auto& c : refused)
    {
        const auto picture = ImageFileReader::readPicture (c.file.data(), c.file.size());
        EXPECT_FALSE (picture.isValid()) << c.what;
        // The flag is set although there is no picture, so a caller can tell data that ran out
        // from other refusals.
        EXPECT_TRUE (picture.truncated) << c.what;
        EXPECT_TRUE (picture.error.contains ("its data ends long before its picture does")) << c.what << ": " << picture.error;
    }

    // The other side of the bound: files that are tiny for their size but complete. Arithmetic
    // coding is not held to whole bits per symbol, so it can go below the two bits a block of
    // Huffman coding. If the check is made stricter, these are the cases that fail first.
    const struct { Bytes file; const char* what; } opened[] = {
        { tightFlat, "flat grey, fitted tables" },
        { makeJpeg (1024, 1024, JpegInk::rgb, 128, 90, 200, false, 0, JpegCoding::optimized), "flat colour, fitted tables" },
        { makeJpeg (1024, 1024, JpegInk::rgb, 128, 90, 200, true, 0, JpegCoding::optimized), "flat progressive, fitted tables" },
        { makeJpeg (1024, 1024, JpegInk::rgb, 128, 90, 200, false, 0, JpegCoding::arithmetic), "flat, arithmetic coding" },
        { makeJpeg (1024, 1024, JpegInk::rgb, 128, 90, 200, true, 0, JpegCoding::arithmetic), "flat progressive, arithmetic coding" },
        { makePng (1024, 1024, PNG_COLOR_TYPE_GRAY, 8, 128, 128, 128, 255), "flat grey PNG" },
        { tightGif, "flat GIF coded at LZW's best" },
    };

    for (const auto& c : opened)
    {
        const auto picture = ImageFileReader::readPicture (c.file.data(), c.file.size());
        ASSERT_TRUE (picture.isValid()) << c.what << ": " << picture.error;
        EXPECT_FALSE (picture.truncated) << c.what;
        EXPECT_EQ (picture.image->width, 1024) << c.what;
    }
}

TEST (ImageFileReader, SaysTheSizeAndTheLimitOfATooLargePicture)
{
    // Only the pixel count is lowered; the message must still give the default limit for a side.
    // 1200 x 1000 is 1.2 million pixels against the 1 million allowed.
    PictureLimits limits;
    limits.maxPixels = 1000000;
    const auto png = makePng (1200, 1000, PNG_COLOR_TYPE_RGB, 8, 1, 2, 3, 255);

    const auto picture = ImageFileReader::readPicture (png.data(), png.size(), limits);
    EXPECT_FALSE (picture.isValid());
    EXPECT_EQ (picture.error, "too large: 1200 x 1000 pixels (1.2 megapixels); at most 32767 pixels a side and 1.0 megapixels can be opened");

    // The largest height that fits at the full side: 32767 x 4577 is 149,974,559 pixels, and one
    // row more would pass 150 million. An empty string means the size is accepted. Below, 32768 x
    // 10 has few pixels and fails on its side alone.
    EXPECT_EQ (PictureLimits().checkSize (32767, 4577), "");
    EXPECT_EQ (PictureLimits().checkSize (12000, 13000),
               "too large: 12000 x 13000 pixels (156 megapixels); at most 32767 pixels a side and 150 megapixels can be opened");
    EXPECT_TRUE (PictureLimits().checkSize (32768, 10).contains ("32768 x 10"));

    // Sides as large as a header can state.
    const auto huge = makeJpeg2000Claiming (4294967295u, 4294967295u);
    // The product, 18446744065119617025, just fits an unsigned 64-bit number and would overflow a
    // signed one. Divided by a million and rounded it gives the 18446744065120 megapixels expected
    // in the message.
    const auto claimed = ImageFileReader::readPicture (huge.data(), huge.size());
    EXPECT_TRUE (claimed.error.startsWith ("too large: 4294967295 x 4294967295 pixels (18446744065120 megapixels)"))
        << claimed.error;
}
