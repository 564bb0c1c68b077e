/*
 * Writes small generated pictures through the image writers and checks the result by reading it
 * back with ImageFileReader or by looking at header bytes directly. Failures are provoked as well:
 * a stream that runs out of room, a folder in the way, an empty picture and an extension that
 * cannot be written. A writer reports through the string it returns, where empty means success.
 * Tests that go through files share one folder under the user's home; the others stay in memory.
 */
#include "PictureFixtures.h"
#include "platform/ImageFileReader.h"
#include "platform/ImageFileWriter.h"
#include "platform/JpegImageWriter.h"
#include "platform/PngImageWriter.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace
{
    // Takes bytes until its room runs out, then refuses, as a full disk does.
    class FullDiskStream : public juce::OutputStream
    {
    public:
        explicit FullDiskStream (size_t room) : room (room) {}

        // A block is taken whole or not at all, and a refusal leaves the room as it was. A smaller
        // write may therefore succeed after a failed one, so a writer that looked only at its last
        // write could miss the failure.
        bool write (const void*, size_t numBytes) override
        {
            if (numBytes > room)
                return false;

            room -= numBytes;
            position += (juce::int64) numBytes;
            return true;
        }

        void flush() override {}
        juce::int64 getPosition() override { return position; }
        // There is no going back, so a writer has to produce its bytes strictly in order.
        bool setPosition (juce::int64) override { return false; }

    private:
        size_t room;
        juce::int64 position = 0;
    };

    // The upper rows start with a transparent pixel, the lower ones are opaque throughout.
    SxOwned<SxImageRgbaBytes> makePicture (int width, int height)
    {
        SxOwned<SxImageRgbaBytes> picture (new SxImageRgbaBytes (width, height));

        // Colours vary with the position so that a shifted row or column shows. They wrap at 256:
        // column 37 gives 259, stored as 3. The transparent pixels carry colour too, which lets a
        // test see whether it survives.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture->setPixel (packed::make ((uint8_t) (x == 0 && y < height / 2 ? 0 : 255), (uint8_t) (x * 7),
                                                 (uint8_t) (y * 5), 90), x, y);

        return picture;
    }

    juce::File testFolder()
    {
        // The folder stays between runs, and creating it again does no harm. A test that counts
        // files needs a subfolder it empties first.
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("picture-writers");
        folder.createDirectory();
        return folder;
    }
}

TEST (ImageFileWriter, WritesPicturesThatReadBackWithTheirResolution)
{
    const auto picture = makePicture (30, 20);
    PictureWriteOptions options;
    options.dotsPerInch = 240.0;

    for (const auto* name : { "round.png", "round.jpg" })
    {
        const auto file = testFolder().getChildFile (name);
        ASSERT_EQ (ImageFileWriter::writePictureFile (*picture, file, options), "");

        const auto back = ImageFileReader::readPictureFile (file);
        ASSERT_TRUE (back.isValid()) << back.error;
        // PNG's whole pixels per metre shift the value a little: 240 dpi becomes 9449 per metre,
        // which reads back as about 240.005.
        EXPECT_NEAR (back.dotsPerInchX, 240.0, 0.05) << name;
        EXPECT_EQ (back.image->width, 30);

        const bool png = file.hasFileExtension ("png");
        // PNG keeps every byte; JPEG keeps opaque colour within its loss,
        // in rows with transparency and in opaque ones.
        for (int row : { 8, 15 })
        {
            // Column 12 is opaque in both rows. Row 8 is above the middle of the 20 rows and so
            // begins with a transparent pixel; row 15 is opaque from end to end.
            const uint8_t* written = picture->getRow (row) + 12 * 4;
            const uint8_t* read = back.image->getRow (row) + 12 * 4;

            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR (read[c], written[c], png ? 0 : 8) << name << " row " << row << " channel " << c;
        }

        const uint8_t* transparent = back.image->getRow (4);
        EXPECT_EQ (transparent[0], png ? 0 : 255) << name;

        if (! png)
        {
            // The red written here was 0, so a high value can only come from blending onto white.
            EXPECT_GT (transparent[1], 200) << "transparent pixels become white";
        }
    }
}

namespace
{
    // Goes from the last byte to the first, so the lowest byte ends up lowest: 15 01 in hex gives
    // 0x0115, which is 277. At most four bytes fit the result.
    uint32_t readLittle (const juce::MemoryBlock& bytes, size_t at, int count)
    {
        uint32_t value = 0;

        for (int i = count; --i >= 0;)
            value = value << 8 | (uint8_t) bytes[at + (size_t) i];

        return value;
    }

    // The channels the file itself states, read from its header: PNG's
    // colour type, the TIFF's samples per pixel, the JPEG 2000's ihdr box.
    int statedChannels (const juce::MemoryBlock& bytes, const juce::String& extension)
    {
        const auto* b = static_cast<const uint8_t*> (bytes.getData());

        // The colour type is byte 25: 8 of signature, 8 of chunk length and name, 8 of width and
        // height, 1 of bit depth. Type 6 is RGBA and 2 is RGB; the -1 for others matches neither
        // expected count.
        if (extension == "png")
            return b[25] == 6 ? 4 : (b[25] == 2 ? 3 : -1);

        if (extension == "tif")   // libtiff writes the machine's order: little-endian here
        {
            const auto ifd = readLittle (bytes, 4, 4);

            // Bytes 4 to 7 of the file gave the directory's offset. It opens with a two-byte
            // count, followed by entries of 12 bytes: the tag in the first two, the value from
            // byte 8. Tag 277 is samples per pixel.
            for (uint32_t i = 0, entries = readLittle (bytes, ifd, 2); i < entries; ++i)
                if (readLittle (bytes, ifd + 2 + i * 12, 2) == 277)
                    return (int) readLittle (bytes, ifd + 2 + i * 12 + 8, 2);

            return 1;   // the tag's default
        }

        const auto* end = b + bytes.getSize();
        const char box[] = "ihdr";
        // Searches for four characters, leaving out the string's closing zero. After the name come
        // height and width, four bytes each, then the channel count at byte 12, high byte first.
        // If nothing is found, ihdr equals end and the length test returns -1 before any byte is
        // read.
        const auto* ihdr = std::search (b, end, box, box + 4);
        return end - ihdr < 14 ? -1 : (ihdr[12] << 8 | ihdr[13]);
    }
}

// Without alpha asked for, each format that may leave it out writes the
// colour alone, and the file reads back as opaque; with it, the channel
// comes back whole.
TEST (ImageFileWriter, WritesAnAlphaChannelOnlyWhenAsked)
{
    const auto withTransparency = makePicture (30, 20);
    const auto opaque = makePicture (30, 20);
    // Without an alpha channel transparency could not come back, so that case uses a picture
    // already blended onto white and can be compared exactly too.
    opaque->flattenOntoColor (0xffffffff);

    for (const auto* extension : { "png", "tif", "jp2" })
    {
        for (const bool alpha : { true, false })
        {
            const auto what = juce::String (extension) + (alpha ? " with alpha" : " without alpha");
            const auto& picture = alpha ? *withTransparency : *opaque;
            PictureWriteOptions options;
            options.alpha = alpha;
            // The pixels are compared for equality below, so the JPEG 2000 file must not lose
            // anything either.
            options.quality = 1.0f;
            juce::MemoryOutputStream stream;
            // The path only carries the extension to choose a writer by; the bytes go to the
            // memory stream.
            ASSERT_EQ (ImageFileWriter::findWriterFor (juce::File ("/x").withFileExtension (extension))->write (picture, stream, options), "");
            const auto bytes = stream.getMemoryBlock();

            EXPECT_EQ (statedChannels (bytes, extension), alpha ? 4 : 3) << what;

            const auto back = ImageFileReader::readPicture (bytes.getData(), bytes.getSize());
            ASSERT_TRUE (back.isValid()) << what << ": " << back.error;
            EXPECT_EQ (back.opaque, ! alpha) << what;

            // A pixel that is transparent in the alpha case, one inside, and the last one of the
            // last row. The transparent one must keep its colour as well as its alpha of 0.
            for (const auto& [x, y] : { std::pair { 0, 4 }, std::pair { 12, 8 }, std::pair { 29, 19 } })
                EXPECT_EQ (back.image->getPixel (x, y), picture.getPixel (x, y)) << what << " at " << x << "," << y;
        }
    }
}

TEST (ImageFileWriter, ReportsAFullDisk)
{
    const auto picture = makePicture (200, 150);
    const ImageFileWriter* writers[] = { new JpegImageWriter(), new PngImageWriter() };

    for (auto* writer : writers)
    {
        juce::MemoryOutputStream whole;
        ASSERT_EQ (writer->write (*picture, whole, {}), "");
        const size_t size = whole.getDataSize();

        // The size of a complete file, measured first, places the failures: at the first byte,
        // early on, halfway, and one byte short. The last checks that an error at the very end is
        // still reported.
        for (const size_t room : { (size_t) 0, (size_t) 100, size / 2, size - 1 })
        {
            FullDiskStream stream (room);
            EXPECT_NE (writer->write (*picture, stream, {}), "") << writer->getFormatName() << " with room for " << room;
        }

        delete writer;
    }
}

TEST (ImageFileWriter, KeepsTheOldFileAndNeverReplacesAFolder)
{
    const auto picture = makePicture (8, 8);
    auto folder = testFolder().getChildFile ("keep");
    // Leftovers of an earlier run would upset the count at the end.
    folder.deleteRecursively();
    folder.createDirectory();

    // A folder named like a picture, empty: left as it is.
    auto emptyFolder = folder.getChildFile ("out.png");
    emptyFolder.createDirectory();
    EXPECT_TRUE (ImageFileWriter::writePictureFile (*picture, emptyFolder).contains ("is a directory"));
    EXPECT_TRUE (emptyFolder.isDirectory());

    // No picture: the old file stays and no temporary file is left.
    auto old = folder.getChildFile ("old.jpg");
    old.replaceWithText ("old contents");
    EXPECT_NE (ImageFileWriter::writePictureFile (SxImageRgbaBytes(), old), "");
    EXPECT_EQ (old.loadFileAsString(), "old contents");

    // An extension that cannot be written must give an error and leave no file behind. The next
    // line then shows that the path refused an empty picture still accepts a real one.
    EXPECT_NE (ImageFileWriter::writePictureFile (*picture, folder.getChildFile ("out.webp")), "");
    EXPECT_EQ (ImageFileWriter::writePictureFile (*picture, old), "");
    EXPECT_TRUE (ImageFileReader::readPictureFile (old).isValid());
    // The two are the folder out.png and the file old.jpg; a forgotten temporary file or an
    // out.webp would make it three.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}
