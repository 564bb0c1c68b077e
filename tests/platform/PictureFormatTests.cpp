/*
 * Sends small pictures through the readers and writers and compares what comes back. Most tests
 * turn a 32 x 16 picture of four coloured blocks into a file of some format, read it with
 * ImageFileReader and check size, colours, resolution and EXIF. ImageFileWriter also makes some of
 * the input files, so a fault in it can show up in a reading test. Run-length bitmaps come from
 * hand-written streams instead, and the last test bends one file after another with
 * withStatedSize, cutAfter and garbageAfter. Tests that go through the disk share one folder that
 * is not emptied between them.
 */
#include "FormatFixtures.h"
#include "platform/ImageFileReader.h"
#include "platform/ImageFileWriter.h"
#include "platform/RawImageReader.h"
#include <gtest/gtest.h>

using namespace fixtures;

namespace
{
    juce::File testFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("picture-formats");
        folder.createDirectory();
        return folder;
    }

    Bytes encode (const SxImageRgbaBytes& picture, const char* extension, double dotsPerInch, float quality = 0.95f)
    {
        PictureWriteOptions options;
        options.dotsPerInch = dotsPerInch;
        options.quality = quality;
        juce::MemoryOutputStream stream;
        // The path only serves to pick the writer by its extension; the picture goes to the
        // stream. An empty text means success. EXPECT is used because ASSERT needs a function that
        // returns void.
        EXPECT_EQ (ImageFileWriter::findWriterFor (juce::File ("/x." + juce::String (extension)))->write (picture, stream, options), "");
        return Bytes (static_cast<const uint8_t*> (stream.getData()), static_cast<const uint8_t*> (stream.getData()) + stream.getDataSize());
    }

    // The four blocks' colours where an upright picture turned by the
    // orientation shows them (1: as stored, 6: a quarter turn clockwise).
    void expectQuadrants (const DecodedPicture& picture, int orientation, int tolerance, const std::string& what)
    {
        // A failed ASSERT leaves only this helper, so no pixel is read from a missing or wrongly
        // sized picture while the calling test carries on.
        ASSERT_TRUE (picture.isValid()) << what << ": " << picture.error;
        const bool turned = orientation == 6;
        ASSERT_EQ (picture.image->width, turned ? 16 : 32) << what;
        ASSERT_EQ (picture.image->height, turned ? 32 : 16) << what;

        for (int by = 0; by < 2; ++by)
        {
            for (int bx = 0; bx < 2; ++bx)
            {
                // The middle of each 16 x 8 block, at 8 or 24 across and 4 or 12 down, stays clear
                // of the edges where lossy coding mixes neighbouring colours.
                const int sx = bx * 16 + 8, sy = by * 8 + 4;
                // A quarter turn clockwise of a 16-row picture moves (x, y) to (15 - y, x): the
                // upper right block's middle (24, 4) is looked up at (11, 24), in the lower right.
                const int x = turned ? 15 - sy : sx, y = turned ? sx : sy;
                const uint8_t* p = picture.image->getRow (y) + x * 4;
                const auto c = quadrantColour (bx, by);

                // The bytes of a pixel run alpha, red, green, blue.
                EXPECT_EQ (p[0], 255) << what;
                EXPECT_NEAR (p[1], (int) (c >> 16 & 0xff), tolerance) << what << " block " << bx << "," << by;
                EXPECT_NEAR (p[2], (int) (c >> 8 & 0xff), tolerance) << what << " block " << bx << "," << by;
                EXPECT_NEAR (p[3], (int) (c & 0xff), tolerance) << what << " block " << bx << "," << by;
            }
        }
    }

    // The picture's stated size replaced by width x height, wherever the format keeps it.
    Bytes withStatedSize (Bytes file, const juce::String& format, uint32_t width, uint32_t height)
    {
        // Most significant byte first: 65000 in four bytes is 00 00 fd e8, where little below
        // writes e8 fd 00 00.
        const auto big = [&file] (size_t at, uint32_t value, int bytes)
        {
            for (int i = 0; i < bytes; ++i)
                file[at + (size_t) i] = (uint8_t) (value >> (8 * (bytes - 1 - i)));
        };
        const auto little = [&file] (size_t at, uint32_t value, int bytes)
        {
            for (int i = 0; i < bytes; ++i)
                file[at + (size_t) i] = (uint8_t) (value >> (8 * i));
        };

        if (format == "TIFF" || format == "Raw")   // little-endian IFD0 entries 256 and 257, as LONG
        {
            // The header holds the directory's offset at byte 4. The directory is a two-byte count
            // followed by 12-byte entries of tag, type, count and value, at offsets 0, 2, 4 and 8.
            const uint32_t ifd = file[4] | file[5] << 8 | file[6] << 16 | (uint32_t) file[7] << 24;
            const int entries = file[ifd] | file[ifd + 1] << 8;

            for (int i = 0; i < entries; ++i)
            {
                const size_t entry = ifd + 2 + (size_t) i * 12;
                const int tag = file[entry] | file[entry + 1] << 8;

                if (tag == 256 || tag == 257)
                {
                    // Type 4 is LONG, so a reader takes all four value bytes whatever type the
                    // entry had before.
                    little (entry + 2, 4, 2);
                    little (entry + 8, tag == 256 ? width : height, 4);
                }
            }
        }
        else if (format == "JPEG 2000")            // the JP2 header box and the codestream's SIZ
        {
            for (size_t i = 0; i + 12 < file.size(); ++i)
            {
                if (std::memcmp (file.data() + i, "ihdr", 4) == 0)
                {
                    big (i + 4, height, 4);
                    big (i + 8, width, 4);
                }

                if (file[i] == 0xff && file[i + 1] == 0x51)   // the picture and its one tile
                {
                    big (i + 6, width, 4);
                    big (i + 10, height, 4);
                    big (i + 22, width, 4);
                    big (i + 26, height, 4);
                    // Stopping at the first match keeps the same two bytes, met by chance in the
                    // compressed data, from being taken for another header.
                    break;
                }
            }
        }
        else if (format == "PSD")
        {
            big (14, height, 4);
            big (18, width, 4);
        }
        else if (format == "BMP")
        {
            little (18, width, 4);
            little (22, height, 4);
        }
        else if (format == "GIF")                  // the screen and the first image
        {
            // The screen size follows the 6-byte signature. The image descriptor is expected right
            // behind the 13 header bytes and a 256-colour table of 768, so an extension block or a
            // smaller table would put the last two writes in the wrong place.
            little (6, width, 2);
            little (8, height, 2);
            little (13 + 768 + 5, width, 2);
            little (13 + 768 + 7, height, 2);
        }

        return file;
    }

    // The signature kept, the rest noise.
    Bytes garbageAfter (const Bytes& file, size_t keep)
    {
        Bytes out (file);
        // The fixed seed gives the same noise in every run, so a failure can be repeated.
        juce::Random random (42);

        for (size_t i = keep; i < out.size(); ++i)
            out[i] = (uint8_t) random.nextInt (256);

        return out;
    }
}

TEST (PictureFormats, OpensAPhotoInEveryFormatUprightWithItsResolutionAndExif)
{
    const auto quadrants = makeQuadrants();

    const struct { Bytes file; const char* format; double dotsPerInch; int orientation; bool exif; int tolerance; } cases[] = {
        // JFIF, pHYs and TIFF tags beat EXIF; EXIF gives JPEG 2000 its resolution.
        { withExif (encode (*quadrants, "jpg", 150), 6, 180), "JPEG", 150, 6, true, 12 },
        { withExif (encode (*quadrants, "png", 150), 6, 180), "PNG", 150, 6, true, 0 },
        { makeTiff (*quadrants, 6, 150), "TIFF", 150, 6, true, 0 },      // Exiv2 reads its first directory
        { makeTiff (*quadrants, 1, 150, true), "TIFF", 150, 1, true, 0 }, // laid out like a raw file
        { withExif (encode (*quadrants, "jp2", 72, 1.0f), 6, 180), "JPEG 2000", 180, 6, true, 0 },
        { makePsd (*quadrants, 3, true, 200), "PSD", 200, 1, false, 0 },
        { makePsd (*quadrants, 1, false, 300), "PSD", 300, 1, false, 255 },
        { makeBmp (*quadrants, 24, 96), "BMP", 96, 1, false, 0 },
        { makeBmp (*quadrants, 32, 96), "BMP", 96, 1, false, 0 },
        { makeBmp (*quadrants, 8, 96), "BMP", 96, 1, false, 0 },     // run-length encoded
        { makeBmp (*quadrants, 4, 96), "BMP", 96, 1, false, 0 },
        { makeGif (*quadrants), "GIF", 72, 1, false, 0 },
    };

    for (const auto& c : cases)
    {
        // The name has no extension, so the format has to be recognised from the content. Each
        // case overwrites the file of the one before.
        const auto file = writeFile (testFolder().getChildFile ("photo"), c.file);
        const auto picture = ImageFileReader::readPictureFile (file);
        const std::string what = c.format;

        EXPECT_EQ (picture.formatName, c.format);
        // Tolerance 0 demands the exact colours, 12 leaves room for JPEG's loss, and 255 accepts
        // any colour, so that PSD case checks the picture's size and alpha only.
        expectQuadrants (picture, c.orientation, c.tolerance, what);
        // PNG and BMP store whole pixels per metre: 150 dots per inch is 5905.5, kept as 5906 and
        // read back as 150.01.
        EXPECT_NEAR (picture.dotsPerInchX, c.dotsPerInch, 0.05) << what;
        EXPECT_NEAR (picture.dotsPerInchY, c.dotsPerInch, 0.05) << what;
        EXPECT_EQ (picture.exif.getSize() > 0, c.exif) << what;
    }
}

TEST (PictureFormats, ReadsAnInterlacedGifWithItsTransparentColour)
{
    const auto quadrants = makeQuadrants();
    const auto file = makeGif (*quadrants, true, 3);     // the fourth colour met: the lower right block
    const auto picture = ImageFileReader::readPicture (file.data(), file.size());

    ASSERT_TRUE (picture.isValid()) << picture.error;
    EXPECT_FALSE (picture.truncated);

    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            const bool clear = x >= 16 && y >= 8;
            EXPECT_EQ (picture.image->getPixel (x, y), clear ? 0u : quadrants->getPixel (x, y)) << x << "," << y;
        }
    }

    // Cut in its data: the rows it holds, the rest clear.
    const auto cut = cutAfter (file, file.size() / 2);
    const auto part = ImageFileReader::readPicture (cut.data(), cut.size());
    ASSERT_TRUE (part.isValid()) << part.error;
    EXPECT_TRUE (part.truncated);
    // An interlaced GIF stores rows 0 and 8 first, then 4 and 12, then 2, 6, 10 and 14, and the
    // odd rows last. Half the data should therefore reach row 0 but not row 15, and (3, 15) lies
    // outside the transparent block, so its 0 can only come from missing data.
    EXPECT_EQ (part.image->getPixel (3, 0), quadrants->getPixel (3, 0));
    EXPECT_EQ (part.image->getPixel (3, 15), 0u);
}

// Run-length bitmaps as other programs write them: blocks of single
// indices, moves, rows ended early, and the two indices of a 4-bit run.
TEST (PictureFormats, ReadsRunLengthBitmaps)
{
    // Index 0 grey (what skipped pixels show), 1 red, 2 green, 3 blue; '-'
    // marks black, the colour of an index past the palette.
    const std::vector<uint32_t> palette { 0xff808080, 0xffff0000, 0xff00ff00, 0xff0000ff };

    // A stream is pairs of count and index. After a count of 0, 0 ends the row, 1 ends the
    // picture, 2 moves right and up by the next two bytes, and 3 or more starts a block of that
    // many single indices. In the move case, 1, 1 sets one pixel of the bottom row, 0, 2, 2, 1
    // goes from column 1 to column 3 of the row above, and 1, 2 sets index 2 there, giving 0002
    // above 1000.
    const struct { const char* what; int bits, width; std::vector<const char*> rows; Bytes stream; } cases[] = {
        { "runs, bottom row first", 8, 4, { "3333", "1122" }, { 2, 1, 2, 2, 0, 0, 4, 3, 0, 0, 0, 1 } },
        { "an odd block padded to two bytes", 8, 5, { "12311" }, { 0, 3, 1, 2, 3, 0, 2, 1, 0, 1 } },
        { "a move and a row ended early", 8, 4, { "3333", "0002", "1000" },
          { 1, 1, 0, 2, 2, 1, 1, 2, 0, 0, 4, 3, 0, 1 } },
        { "a run past the row's end", 8, 3, { "111" }, { 5, 1, 0, 1 } },
        { "no end mark after the last row", 8, 2, { "33" }, { 2, 3, 0, 0 } },
        { "an index past the palette", 8, 2, { "1-" }, { 1, 1, 1, 9, 0, 1 } },
        { "4 bits: a run takes turns of two indices", 4, 5, { "12121" }, { 5, 0x12, 0, 1 } },
        { "4 bits: an odd block", 4, 6, { "121312" }, { 3, 0x12, 0, 3, 0x31, 0x20, 0, 1 } },
        { "4 bits: a block padded to two bytes", 4, 5, { "32123" }, { 0, 5, 0x32, 0x12, 0x30, 0, 0, 1 } },
    };

    for (const auto& c : cases)
    {
        const int height = (int) c.rows.size();
        const auto file = makeRunLengthBmp (c.bits, c.width, height, palette, c.stream);
        const auto picture = ImageFileReader::readPicture (file.data(), file.size());
        ASSERT_TRUE (picture.isValid()) << c.what << ": " << picture.error;
        ASSERT_EQ (picture.image->width, c.width) << c.what;
        ASSERT_EQ (picture.image->height, height) << c.what;

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < c.width; ++x)
            {
                const char index = c.rows[(size_t) y][x];
                const auto argb = index == '-' ? 0xff000000 : palette[(size_t) (index - '0')];
                const auto expected = packed::make (255, (uint8_t) (argb >> 16), (uint8_t) (argb >> 8), (uint8_t) argb);
                EXPECT_EQ (picture.image->getPixel (x, y), expected) << c.what << " at " << x << "," << y;
            }
        }
    }

    // A damaged stream is refused before anything is allocated for it.
    const struct { const char* what; int height; Bytes stream; const char* says; } damaged[] = {
        { "nothing", 1, {}, "ends before" },
        { "a block cut short", 1, { 0, 4, 1, 2 }, "ends before" },
        { "a move cut short", 1, { 0, 2, 1 }, "ends before" },
        { "a row left out", 2, { 2, 1, 0, 0 }, "ends before" },
        { "a run on a row past the last", 1, { 2, 1, 0, 0, 2, 1, 0, 1 }, "past its last row" },
        { "a move past the last row", 2, { 0, 2, 0, 5, 1, 1, 0, 1 }, "past its last row" },
    };

    for (const auto& d : damaged)
    {
        // The pictures are 2 pixels wide, so the pair 2, 1 fills a row. Followed by 0, 0 it is one
        // row short at height 2, while at height 1 another 2, 1 falls on a row that does not
        // exist.
        const auto file = makeRunLengthBmp (8, 2, d.height, palette, d.stream);
        const auto picture = ImageFileReader::readPicture (file.data(), file.size());
        EXPECT_FALSE (picture.isValid()) << d.what;
        EXPECT_TRUE (picture.error.contains (d.says)) << d.what << ": " << picture.error;
    }
}

TEST (PictureFormats, OpensARawPhotoThroughLibRaw)
{
    // White above, black below: the raw developer's colours vary, the light does not.
    SxOwned<SxImageRgbaBytes> picture (new SxImageRgbaBytes (32, 16));

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x)
            picture->setPixel (0xffffffff, x, y);

    // Alpha is the low byte of a packed pixel, so this is opaque black, not blue.
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            picture->setPixel (0x000000ff, x, y);

    const auto file = writeFile (testFolder().getChildFile ("photo.NEF"), makeDng (*picture));
    const auto raw = ImageFileReader::readPictureFile (file);

    ASSERT_TRUE (raw.isValid()) << raw.error;
    EXPECT_EQ (raw.formatName, "Raw");
    EXPECT_EQ (raw.image->width, 64);
    EXPECT_EQ (raw.image->height, 32);
    EXPECT_DOUBLE_EQ (raw.dotsPerInchX, 72.0);
    // The raw picture has twice the width and height, so row 6 falls in the white half, rows 0 to
    // 15, and row 25 in the black one. Offset 32 * 4 + 2 is the green byte of pixel 32.
    EXPECT_GT (raw.image->getRow (6)[32 * 4 + 2], 200);
    EXPECT_LT (raw.image->getRow (25)[32 * 4 + 2], 40);

    // A plain TIFF laid out like a raw file is asked of LibRaw first, then read as a TIFF.
    const auto lookalike = makeTiff (*picture, 1, 72, true);
    EXPECT_TRUE (RawImageReader().matchesSignature (lookalike.data(), lookalike.size()));
    EXPECT_EQ (ImageFileReader::readPicture (lookalike.data(), lookalike.size()).formatName, "TIFF");
}

// A PNG's metadata is put in without the image data passing through Exiv2:
// the file must still be what Exiv2 makes of it, so that rewriting it with
// the same metadata changes no byte.
TEST (PictureFormats, APngsMetadataGoesWhereExiv2PutsIt)
{
    const auto quadrants = makeQuadrants();
    const auto source = withExif (encode (*quadrants, "jpg", 72), 6, 72);
    const auto photo = ImageFileReader::readPicture (source.data(), source.size());
    ASSERT_GT (photo.exif.getSize(), 0u);

    PictureWriteOptions options;
    options.dotsPerInch = 300.0;
    options.exif = photo.exif;

    const auto file = testFolder().getChildFile ("spliced.png");
    ASSERT_EQ (ImageFileWriter::writePictureFile (*quadrants, file, options), "");

    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (rewrittenByExiv2 (written), written);
    // The comparison alone could also pass for a file that lost its metadata, so a tag is looked
    // up as well.
    EXPECT_EQ (exifTag (file, "Exif.Image.Make"), "Fixture Camera");
}

TEST (PictureFormats, WritersKeepPixelsResolutionAndExifWithoutThumbnailUpright)
{
    const auto quadrants = makeQuadrants();
    const auto source = withExif (encode (*quadrants, "jpg", 72), 6, 72);
    const auto photo = ImageFileReader::readPicture (source.data(), source.size());
    ASSERT_GT (photo.exif.getSize(), 0u);

    // Quality 1 makes JPEG 2000 lossless, hence tolerance 0, while 0.6 loses detail and gets 24.
    // PNG and TIFF must be exact at 0.95 too.
    const struct { const char* name; float quality; int tolerance; } cases[] = {
        { "out.jpg", 0.95f, 12 },
        { "out.png", 0.95f, 0 },
        { "out.tif", 0.95f, 0 },
        { "out.jp2", 1.0f, 0 },
        { "lossy.jp2", 0.6f, 24 },
    };

    PictureWriteOptions options;
    options.dotsPerInch = 300.0;
    options.exif = photo.exif;

    for (const auto& c : cases)
    {
        const auto file = testFolder().getChildFile (c.name);
        options.quality = c.quality;
        ASSERT_EQ (ImageFileWriter::writePictureFile (*quadrants, file, options), "") << c.name;

        const auto back = ImageFileReader::readPictureFile (file);
        // Orientation 1 is expected although the EXIF came with 6: the pixels written are already
        // upright, and a kept 6 would turn them again on reading.
        expectQuadrants (back, 1, c.tolerance, c.name);
        EXPECT_NEAR (back.dotsPerInchX, 300.0, 0.05) << c.name;
        EXPECT_EQ (exifTag (file, "Exif.Image.Make"), "Fixture Camera") << c.name;
        EXPECT_EQ (exifTag (file, "Exif.Photo.DateTimeOriginal"), "2024:05:06 07:08:09") << c.name;
        EXPECT_EQ (exifTag (file, "Exif.Image.Orientation"), "1") << c.name;
        // The dimension must be that of the picture written, 32 wide, and not of the turned photo
        // the EXIF came from, which is 16 wide.
        EXPECT_EQ (exifTag (file, "Exif.Photo.PixelXDimension"), "32") << c.name;
        EXPECT_FALSE (hasExifThumbnail (file)) << c.name;
    }

    // EXIF that cannot be carried over costs its tags, never the picture.
    static const char brokenExif[] = "II*\0\x08\0\0\0\xff\xff broken";
    // The bytes are a TIFF header pointing to a directory at 8 that claims 65535 entries, with 7
    // bytes behind the count. sizeof is needed because the text holds zeros; the 1 taken off is
    // its terminator.
    options.exif = juce::MemoryBlock (brokenExif, sizeof (brokenExif) - 1);

    for (const auto* name : { "broken-exif.jpg", "broken-exif.tif" })
    {
        const auto file = testFolder().getChildFile (name);
        ASSERT_EQ (ImageFileWriter::writePictureFile (*quadrants, file, options), "") << name;
        EXPECT_TRUE (ImageFileReader::readPictureFile (file).isValid()) << name;
        EXPECT_EQ (exifTag (file, "Exif.Image.Orientation"), "1") << name;
    }

    options.exif = photo.exif;

    // The lossless formats keep every byte, translucent pixels included.
    const auto translucent = makeQuadrants();
    // Byte 0 of a pixel is its alpha, so only the opacity changes. The pixel with alpha 0 keeps
    // its colour, which premultiplying anywhere on the way would wipe out.
    translucent->getRow (3)[5 * 4] = 77;
    translucent->getRow (9)[20 * 4] = 0;
    options.quality = 1.0f;

    for (const auto* name : { "alpha.png", "alpha.tif", "alpha.jp2" })
    {
        const auto file = testFolder().getChildFile (name);
        ASSERT_EQ (ImageFileWriter::writePictureFile (*translucent, file, options), "");
        const auto back = ImageFileReader::readPictureFile (file);
        ASSERT_TRUE (back.isValid()) << name;
        EXPECT_EQ (std::memcmp (back.image->pixels, translucent->pixels, 32 * 16 * 4), 0) << name;
    }
}

// Every broken or hostile file ends in a clear error or a picture of the
// size its data holds, never a crash or an allocation for the stated size.
TEST (PictureFormats, RefusesBrokenFilesOfEveryFormat)
{
    const auto quadrants = makeQuadrants();
    // signature is how many leading bytes garbageAfter leaves alone, so that the file can still be
    // taken for its format and the noise reaches that format's reader.
    const struct { Bytes file; const char* format; size_t signature; } formats[] = {
        { makeTiff (*quadrants, 1, 72), "TIFF", 8 },
        { encode (*quadrants, "jp2", 72, 1.0f), "JPEG 2000", 12 },
        { makePsd (*quadrants, 4, true, 72), "PSD", 6 },
        { makeBmp (*quadrants, 24, 72), "BMP", 2 },
        { makeBmp (*quadrants, 8, 72), "BMP", 2 },
        { makeBmp (*quadrants, 4, 72), "BMP", 2 },
        { makeGif (*quadrants), "GIF", 6 },
        { makeDng (*quadrants), "Raw", 8 },
    };

    for (const auto& f : formats)
    {
        const std::string what = f.format;
        // The intact file must open first, or the refusals below would prove nothing about the
        // damage.
        const auto whole = ImageFileReader::readPicture (f.file.data(), f.file.size());
        ASSERT_TRUE (whole.isValid()) << what << ": " << whole.error;

        // 65000 still fits the two bytes GIF has for a side. 40000 lies below LibRaw's limit of
        // 64000, so there the raw file too must be refused with its size named.
        for (const auto size : { 65000u, 40000u })
        {
            const auto huge = withStatedSize (f.file, f.format, size, size);
            const auto picture = ImageFileReader::readPicture (huge.data(), huge.size());
            EXPECT_FALSE (picture.isValid()) << what;
            // LibRaw itself takes no sensor over 64000 pixels a side.
            const bool refusedByLibRaw = what == "Raw" && size > 64000 && picture.error == "an unsupported raw file";
            EXPECT_TRUE (picture.error.contains (juce::String (size) + " x " + juce::String (size)) || refusedByLibRaw)
                << what << ": " << picture.error;
        }

        for (const auto& broken : { cutAfter (f.file, f.file.size() / 2), cutAfter (f.file, f.signature + 4), garbageAfter (f.file, f.signature) })
        {
            const auto picture = ImageFileReader::readPicture (broken.data(), broken.size());

            // A cut file may still open with the rows it holds. 64 is the width of the raw
            // fixture, the widest here; the others are 32.
            if (picture.isValid())
                EXPECT_LE (picture.image->width, 64) << what;
            else
                EXPECT_TRUE (picture.error.isNotEmpty()) << what;
        }
    }
}
