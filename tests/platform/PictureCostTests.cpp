#include <gtest/gtest.h>
#include "FormatFixtures.h"
#include "platform/ImageFileReader.h"
#include "platform/PictureMetadata.h"
#include <algorithm>
#include <array>
#include <png.h>
#include <vector>

using namespace fixtures;

// Small files that claim large pictures: a thumbnail decodes no larger than
// it is shown, and what would cost far more is refused before decoding.
TEST (PictureCost, ThumbnailsAreDecodedNoLargerThanTheyAreShownOrRefused)
{
    const auto baseline = makeJpeg (16, 16, JpegInk::rgb, 90, 120, 150);
    const auto progressive = makeJpeg (16, 16, JpegInk::rgb, 90, 120, 150, true);
    const auto png = makePng (16, 16, PNG_COLOR_TYPE_RGB, 8, 90, 120, 150, 255);

    struct Case { const char* what; Bytes file; int width, height; const char* refusal; };
    const Case cases[] = {
        { "a thumbnail as presets carry it", makeJpeg (400, 300, JpegInk::rgb, 90, 120, 150), 400, 300, nullptr },
        { "a larger one, decoded at a quarter", makeJpeg (1600, 1200, JpegInk::rgb, 90, 120, 150), 400, 300, nullptr },
        { "a flat 4096 x 4096", makeJpeg (4096, 4096, JpegInk::rgb, 90, 120, 150, false, 0, JpegCoding::optimized), 512, 512, nullptr },
        { "a small file claiming 4096 x 4096", withStatedSize (baseline, 4096, 4096), 0, 0, "its data ends long before its picture does" },
        { "a progressive file claiming 12000 x 12000", withStatedSize (progressive, 12000, 12000), 0, 0, "12000 x 12000" },
        { "a PNG claiming 4000 x 4000", withStatedSize (png, 4000, 4000), 0, 0, "not enough memory" },
        { "a JPEG 2000 claiming 8000 x 8000", makeJpeg2000Claiming (8000, 8000), 0, 0, "8000 x 8000" },
        { "a 16-bit TIFF in one strip", makeTiff16InOneStrip (3000, 3000), 0, 0, "not enough memory" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto picture = ImageFileReader::readPicture (c.file.data(), c.file.size(), PictureLimits::forThumbnail());

        if (c.refusal == nullptr)
        {
            ASSERT_TRUE (picture.isValid()) << picture.error;
            EXPECT_EQ (picture.image->width, c.width);
            EXPECT_EQ (picture.image->height, c.height);
        }
        else
        {
            EXPECT_FALSE (picture.isValid());
            EXPECT_TRUE (picture.error.contains (c.refusal)) << picture.error;
        }
    }
}

TEST (PictureCost, APhotoTheMemoryCannotHoldIsRefusedBeforeItIsDecoded)
{
    constexpr juce::int64 megabyte = 1000000;
    // 4 MB decoded, 8 MB with the copy that turns it upright.
    const auto png = makePng (1000, 1000, PNG_COLOR_TYPE_RGB, 8, 1, 2, 3, 255);
    // Its 6 MB strip is decoded whole beside the 4 MB picture.
    const auto tiff = makeTiff16InOneStrip (1000, 1000);
    // Every coefficient of the picture stays until the last scan.
    const auto progressive = makeJpeg (1000, 1000, JpegInk::grey, 9, 9, 9, true);

    struct Case { const char* what; const Bytes& file; juce::int64 available; bool opens; };
    const Case cases[] = {
        { "a PNG within the memory", png, 9 * megabyte, true },
        { "a PNG beyond it", png, 7 * megabyte, false },
        { "a TIFF whose strip passes it", tiff, 9 * megabyte, false },
        { "a TIFF with room for its strip", tiff, 11 * megabyte, true },
        { "a progressive JPEG within the memory", progressive, 9 * megabyte, true },
        { "any picture with no memory to spare", png, 0, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto picture = ImageFileReader::readPicture (c.file.data(), c.file.size(), PictureLimits::forPhoto (c.available));
        EXPECT_EQ (picture.isValid(), c.opens) << picture.error;

        if (! c.opens)
        {
            EXPECT_TRUE (picture.error.startsWith ("there is not enough memory to open it: it needs about ")) << picture.error;
        }
    }

    // No budget: the photo limits alone.
    EXPECT_TRUE (ImageFileReader::readPicture (tiff.data(), tiff.size()).isValid());
}

TEST (PictureCost, ExifIsFoundBehindManyColourProfileChunks)
{
    const auto file = withColourProfileChunks (withExif (makeJpeg (64, 48, JpegInk::rgb, 1, 2, 3), 6, 180), 255, 4000);

    const auto found = PictureMetadata::read (file.data(), file.size());
    EXPECT_EQ (found.orientation, 6);
    EXPECT_DOUBLE_EQ (found.dotsPerInchX, 180.0);
    EXPECT_GT (found.exif.getSize(), 0u);

    const auto picture = ImageFileReader::readPicture (file.data(), file.size());
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.image->width, 48);

    // Segments that end beyond the file, or no EXIF at all: nothing, quietly.
    for (const auto& broken : { cutAfter (file, 5000), withColourProfileChunks (makeJpeg (8, 8, JpegInk::rgb, 1, 2, 3), 3, 10) })
        EXPECT_EQ (PictureMetadata::read (broken.data(), broken.size()).exif.getSize(), 0u);
}

namespace
{
    void appendLittle (Bytes& out, uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back ((uint8_t) (value >> (8 * i)));
    }

    // A CRW directory: what its entries point at, then the entries, then
    // where they start.
    Bytes ciffDirectory (const Bytes& contents, const std::vector<std::array<uint32_t, 3>>& entries)
    {
        Bytes out (contents);
        appendLittle (out, (uint32_t) entries.size(), 2);

        for (const auto& entry : entries)
        {
            appendLittle (out, entry[0], 2);   // tag
            appendLittle (out, entry[1], 4);   // length
            appendLittle (out, entry[2], 4);   // offset
        }

        appendLittle (out, (uint32_t) contents.size(), 4);
        return out;
    }

    Bytes ciffFile (const Bytes& root)
    {
        static const uint8_t header[] = { 'I', 'I', 14, 0, 0, 0, 'H', 'E', 'A', 'P', 'C', 'C', 'D', 'R' };
        Bytes out (sizeof (header) + root.size());
        std::copy (std::begin (header), std::end (header), out.begin());
        std::copy (root.begin(), root.end(), out.begin() + sizeof (header));
        return out;
    }
}

TEST (PictureCost, ACrwWhoseDirectoriesUnfoldIntoMillionsReadsAsNoExif)
{
    // The camera's name in its own directory, as Canon writes it.
    const Bytes names { 'C', 'a', 'n', 'o', 'n', 0, 'E', 'O', 'S', 0 };
    const auto camera = ciffDirectory (names, { { 0x080a, (uint32_t) names.size(), 0 } });
    const auto cameraEntry = std::array<uint32_t, 3> { 0x2807, (uint32_t) camera.size(), 0 };

    // Each level's two entries point at the same level below: 2^22 paths
    // to the camera's name from a file of under a kilobyte.
    Bytes unfolding = ciffDirectory (camera, { cameraEntry, cameraEntry });

    for (int level = 1; level < 22; ++level)
    {
        const auto below = (uint32_t) unfolding.size();
        unfolding = ciffDirectory (unfolding, { { 0x280a, below, 0 }, { 0x280a, below, 0 } });
    }

    struct Case { const char* what; Bytes file; bool exif; };
    const Case cases[] = {
        { "directories that unfold", ciffFile (unfolding), false },
        { "a camera's name", ciffFile (ciffDirectory (camera, { cameraEntry })), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto found = PictureMetadata::read (c.file.data(), c.file.size());
        EXPECT_EQ (found.exif.getSize() > 0, c.exif);
        EXPECT_EQ (found.orientation, 1);
    }
}

TEST (PictureCost, AVideoContainerReadsAsNoExif)
{
    // A JPEG 2000 signature inside a QuickTime box whose size runs far past
    // the file (found by fuzzing): Exiv2 took it for a video and walked the
    // box a byte at a time for many seconds.
    juce::MemoryOutputStream decoded;
    ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded,
        "bwAAFGZ0eXBqcDIgAAAAAGpwMiAAAABPanAyaAAAABZpaGRyAAAfQAAAH0AABAcHAAAAAAAPY29scgEAAAAAABAAAAAiY2RlZgAE"
        "AAAAAAABAAEAAAACAAIAAAADAAMAAQAAAAABeGpwMmP/T/9RADIAAAAAH0AAAB9AAAAAAAAAAAAAAB9AAAAfQAAAAAAAAAAAAAQH"
        "AQEHAQEHAQEHAQH/UgAMAAAAAQAFBAQAAP9cACNCdyB28HbwdsBvAG8AbuBn"));

    const auto found = PictureMetadata::read (static_cast<const uint8_t*> (decoded.getData()), decoded.getDataSize());
    EXPECT_EQ (found.exif.getSize(), 0u);
    EXPECT_EQ (found.orientation, 1);
}
