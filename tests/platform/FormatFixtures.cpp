/*
 * Builds image files in memory, from TIFF, PSD, BMP and GIF to DNG and JPEG 2000, and rewrites or
 * reads back Exif data. Pictures hold four bytes a pixel, alpha first, then red, green and blue,
 * and the makers reorder those bytes to suit the format. PSD, BMP and GIF are put together by hand
 * from putBig, putLittle, packBits and CodePacker, while TIFF and DNG go through libtiff into a
 * temporary file that takeFile reads back and deletes. Exif work goes through Exiv2, whose global
 * log level two of the functions mute without restoring it.
 */
#include "FormatFixtures.h"
#include "platform/Jpeg2000ImageWriter.h"
#include <cmath>
#include <cstring>
#include <tiffio.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace fixtures
{
    namespace
    {
        // Appends the lowest bytes of value, highest first; higher bits are dropped without
        // notice. With bytes at 2, 0x12345 becomes 0x23, 0x45. At most 4 bytes may be asked for,
        // since a 32-bit value cannot be shifted further.
        void putBig (Bytes& out, uint32_t value, int bytes)
        {
            for (int i = bytes - 1; i >= 0; --i)
                out.push_back ((uint8_t) (value >> (8 * i)));
        }

        // The same with the lowest byte first: 0x12345 in 2 bytes becomes 0x45, 0x23.
        void putLittle (Bytes& out, uint32_t value, int bytes)
        {
            for (int i = 0; i < bytes; ++i)
                out.push_back ((uint8_t) (value >> (8 * i)));
        }

        // LZW codes packed from the lowest bit up, as GIF stores them.
        struct CodePacker
        {
            // New codes go in above the bits still waiting, and whole bytes leave from the bottom.
            // From empty, code 256 in 9 bits sends out 0x00 and leaves a single 1 bit; code 5 in 9
            // bits then gives 5 << 1 | 1, so 0x0b goes out and two zero bits wait.
            void emit (int code, int width)
            {
                bits |= (uint32_t) code << count;
                count += width;

                while (count >= 8)
                {
                    packed.push_back ((uint8_t) bits);
                    bits >>= 8;
                    count -= 8;
                }
            }

            // The codes in data sub-blocks, then the empty block and the trailer.
            void finishGif (Bytes& out)
            {
                // Bits short of a whole byte would be lost otherwise; the unused high bits of this
                // last byte are zero.
                if (count > 0)
                    packed.push_back ((uint8_t) bits);

                // A sub-block states its length in one byte, so 255 is the most it can hold: 600
                // packed bytes become blocks of 255, 255 and 90. A length of 0 ends the data,
                // which is why no empty block may be written before the end.
                for (size_t i = 0; i < packed.size(); i += 255)
                {
                    const auto length = std::min<size_t> (255, packed.size() - i);
                    out.push_back ((uint8_t) length);
                    out.insert (out.end(), packed.begin() + (std::ptrdiff_t) i, packed.begin() + (std::ptrdiff_t) (i + length));
                }

                out.insert (out.end(), { 0, 0x3b });
            }

            Bytes packed;
            // Bits not yet packed, the oldest lowest. Fewer than 8 remain between calls, so even a
            // 12-bit code reaches no further than bit 18.
            uint32_t bits = 0;
            int count = 0;
        };

        // The pixel as alpha, red, green, blue from the top byte down.
        uint32_t argbWord (const SxImageRgbaBytes& picture, int x, int y)
        {
            // Assembled byte by byte, so the result does not depend on the machine's byte order.
            const uint8_t* p = picture.getRow (y) + x * 4;
            return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | p[3];
        }

        // PackBits: runs of three or more alike repeated, the rest literal.
        Bytes packBits (const uint8_t* row, int length)
        {
            Bytes out;

            for (int i = 0; i < length;)
            {
                // A repeat is capped at 128, the longest its header byte can state; a longer run
                // carries on as a new one in the next round.
                int run = 1;

                while (i + run < length && run < 128 && row[i + run] == row[i])
                    ++run;

                if (run >= 3)
                {
                    // The header of a repeat is 257 less its length, so 3 gives 254 and 128 gives
                    // 129. The row 7 7 7 7 1 2 packs to 253 7, then 1 1 2.
                    out.push_back ((uint8_t) (257 - run));
                    out.push_back (row[i]);
                    i += run;
                    continue;
                }

                int literal = 0;

                // Literal bytes stop just before three alike, which the next round packs as a
                // repeat. Three alike at i itself were dealt with above, so at least one byte is
                // taken here and the outer loop moves on.
                while (i + literal < length && literal < 128
                        && ! (i + literal + 2 < length && row[i + literal] == row[i + literal + 1] && row[i + literal] == row[i + literal + 2]))
                    ++literal;

                // A literal header is the count less one, 0 to 127, which keeps it apart from the
                // repeat headers.
                out.push_back ((uint8_t) (literal - 1));
                out.insert (out.end(), row + i, row + i + literal);
                i += literal;
            }

            return out;
        }

        // The bytes of a file libtiff wrote, the file then removed.
        Bytes takeFile (const juce::File& file)
        {
            // The TIFF handle must be closed before this call, because libtiff may still hold
            // strips and the directory until then.
            juce::MemoryBlock block;
            file.loadFileAsData (block);
            file.deleteFile();
            const auto* bytes = static_cast<const uint8_t*> (block.getData());
            return Bytes (bytes, bytes + block.getSize());
        }

        // Sets the tags the RGB fixtures share, for the current directory, so it has to run again
        // for a second one. The strip height is left to the caller. TIFFSetField is variadic and
        // reads its arguments by the tag's type, hence the explicit 32-bit casts.
        void setDeflatedRgb (TIFF* tiff, int width, int height, int bitsPerSample)
        {
            TIFFSetField (tiff, TIFFTAG_IMAGEWIDTH, (uint32_t) width);
            TIFFSetField (tiff, TIFFTAG_IMAGELENGTH, (uint32_t) height);
            TIFFSetField (tiff, TIFFTAG_BITSPERSAMPLE, bitsPerSample);
            TIFFSetField (tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField (tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField (tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField (tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        }

        // Copies the bytes, since the Exiv2 buffer frees its memory when it goes.
        Bytes toBytes (const Exiv2::DataBuf& buffer)
        {
            return Bytes (buffer.pData_, buffer.pData_ + buffer.size_);
        }
    }

    // Both arguments must be 0 or 1, as they index the table directly: by picks the upper or lower
    // row, bx the left or right column. The colours are opaque and differ from one another, so a
    // flipped or turned picture can be told from an upright one.
    uint32_t quadrantColour (int bx, int by)
    {
        static const uint32_t colours[2][2] = { { 0xffe02010, 0xff20c040 }, { 0xff3040d0, 0xfff0f0f0 } };
        return colours[by][bx];
    }

    SxOwned<SxImageRgbaBytes> makeQuadrants()
    {
        SxOwned<SxImageRgbaBytes> picture (new SxImageRgbaBytes (32, 16));

        for (int y = 0; y < 16; ++y)
        {
            for (int x = 0; x < 32; ++x)
            {
                // Blocks are 16 wide and 8 high: pixel (20, 3) lies in column 1, row 0, and gets
                // 0xff20c040.
                const auto c = quadrantColour (x / 16, y / 8);
                uint8_t* p = picture->getRow (y) + x * 4;
                p[0] = (uint8_t) (c >> 24); p[1] = (uint8_t) (c >> 16); p[2] = (uint8_t) (c >> 8); p[3] = (uint8_t) c;
            }
        }

        return picture;
    }

    Bytes withExif (const Bytes& file, int orientation, double dotsPerInch)
    {
        Exiv2::LogMsg::setLevel (Exiv2::LogMsg::mute);
        auto image = Exiv2::ImageFactory::open (file.data(), (long) file.size());
        // Loads what the file already carries, so that writing puts it back; only the Exif part is
        // replaced below.
        image->readMetadata();

        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "Fixture Camera";
        // The cast selects Exiv2's unsigned short value, the type this tag has; a plain int would
        // be stored as another type.
        exif["Exif.Image.Orientation"] = (uint16_t) orientation;
        // Stored as a whole number over 1, so a fractional density is rounded: 71.6 becomes 72/1.
        exif["Exif.Image.XResolution"] = Exiv2::URational ((uint32_t) std::lround (dotsPerInch), 1);
        exif["Exif.Image.YResolution"] = Exiv2::URational ((uint32_t) std::lround (dotsPerInch), 1);
        // 2 states that the densities above are per inch.
        exif["Exif.Image.ResolutionUnit"] = (uint16_t) 2;
        exif["Exif.Photo.DateTimeOriginal"] = "2024:05:06 07:08:09";

        // A flat 8 by 8 JPEG, unlike the main picture, so a reader that takes the thumbnail for
        // the picture shows it.
        const auto thumbnail = makeJpeg (8, 8, JpegInk::rgb, 9, 9, 9);
        Exiv2::ExifThumb (exif).setJpegThumbnail (thumbnail.data(), (long) thumbnail.size());

        image->setExifData (exif);
        image->writeMetadata();
        auto& io = image->io();
        // Writing replaces the contents behind io, so it is opened again and read from the start
        // to get the new file whole.
        io.open();
        io.seek (0, Exiv2::BasicIo::beg);
        return toBytes (io.read ((long) io.size()));
    }

    // Reads the metadata and writes it back unchanged, which gives the file as Exiv2 itself lays
    // it out. Without the read first, the write would drop the metadata.
    juce::MemoryBlock rewrittenByExiv2 (const juce::MemoryBlock& file)
    {
        Exiv2::LogMsg::setLevel (Exiv2::LogMsg::mute);
        auto image = Exiv2::ImageFactory::open (static_cast<const Exiv2::byte*> (file.getData()), (long) file.getSize());
        image->readMetadata();
        image->writeMetadata();
        auto& io = image->io();
        io.open();
        io.seek (0, Exiv2::BasicIo::beg);
        const auto bytes = io.read ((long) io.size());
        return juce::MemoryBlock (bytes.pData_, (size_t) bytes.size_);
    }

    Bytes makeTiff16InOneStrip (int width, int height)
    {
        const auto path = juce::File::createTempFile (".tif");
        TIFF* tiff = TIFFOpen (path.getFullPathName().toRawUTF8(), "w");
        setDeflatedRgb (tiff, width, height, 16);
        // One strip as high as the picture means that a reader has to take the whole image as one
        // compressed piece. The samples all have one value, so even large sizes deflate to little.
        TIFFSetField (tiff, TIFFTAG_ROWSPERSTRIP, (uint32_t) height);

        std::vector<uint16_t> row ((size_t) width * 3, 40000);

        for (int y = 0; y < height; ++y)
            TIFFWriteScanline (tiff, row.data(), (uint32_t) y, 0);

        TIFFClose (tiff);
        return takeFile (path);
    }

    // Writes a real 8 by 8 picture, then overwrites the sizes in its headers. The result claims
    // any size asked for while its data stays tiny.
    Bytes makeJpeg2000Claiming (uint32_t width, uint32_t height)
    {
        SxImageRgbaBytes picture (8, 8);
        juce::MemoryOutputStream out;
        Jpeg2000ImageWriter().write (picture, out, {});
        Bytes file (static_cast<const uint8_t*> (out.getData()), static_cast<const uint8_t*> (out.getData()) + out.getDataSize());

        // Overwrites four bytes in place, highest first, so the file keeps its length and the
        // other offsets stay right.
        const auto putAt = [&file] (size_t at, uint32_t value)
        {
            for (int i = 0; i < 4; ++i)
                file[at + (size_t) i] = (uint8_t) (value >> (24 - 8 * i));
        };

        for (size_t i = 0; i + 4 < file.size(); ++i)
        {
            // The file's image header box: height, then width.
            if (std::memcmp (file.data() + i, "ihdr", 4) == 0)
            {
                putAt (i + 4, height);
                putAt (i + 8, width);
            }

            // The codestream's size marker: the picture and its one tile.
            if (file[i] == 0xff && file[i + 1] == 0x51)
            {
                // Offsets count from the marker: 2 bytes of marker, 2 of length and 2 of
                // capabilities put the width at 6 and the height at 10. The origin fields at 14
                // and 18 stay as they are, and the tile size follows at 22 and 26. A tile left at
                // 8 by 8 would turn a large claim into a vast number of tiles.
                putAt (i + 6, width);
                putAt (i + 10, height);
                putAt (i + 22, width);
                putAt (i + 26, height);
                // Past the main header the same two bytes could turn up by chance, so the search
                // ends at the first match.
                break;
            }
        }

        return file;
    }

    // Puts the profile segments straight after the JPEG's two-byte start marker, so jpeg must hold
    // at least those two bytes. The payload is filler, not a real profile: chunk i is filled with
    // the byte i, which makes the order visible once the chunks are joined.
    Bytes withColourProfileChunks (const Bytes& jpeg, int chunks, int chunkBytes)
    {
        Bytes out (jpeg.begin(), jpeg.begin() + 2);

        for (int i = 0; i < chunks; ++i)
        {
            out.push_back (0xff);
            out.push_back (0xe2);
            // The length counts its own 2 bytes, then 14 for the tag, number and total, then the
            // payload: 100 bytes give 116. It has to fit 16 bits, so a chunk can carry at most
            // 65519 bytes.
            putBig (out, (uint32_t) (2 + 14 + chunkBytes), 2);
            const char tag[] = "ICC_PROFILE";
            // sizeof takes in the closing zero, which belongs to the tag: 12 bytes in all.
            out.insert (out.end(), tag, tag + sizeof (tag));
            // Chunks are numbered from 1. Number and total take one byte each, so more than 255
            // chunks cannot be stated.
            out.push_back ((uint8_t) (i + 1));
            out.push_back ((uint8_t) chunks);
            out.insert (out.end(), (size_t) chunkBytes, (uint8_t) i);
        }

        out.insert (out.end(), jpeg.begin() + 2, jpeg.end());
        return out;
    }

    // Gives the tag's value as Exiv2 prints it, or an empty string when the file lacks the tag.
    juce::String exifTag (const juce::File& file, const char* key)
    {
        auto image = Exiv2::ImageFactory::open (file.getFullPathName().toStdString());
        image->readMetadata();
        const auto& exif = image->exifData();
        const auto found = exif.findKey (Exiv2::ExifKey (key));
        return found == exif.end() ? juce::String() : juce::String (found->toString());
    }

    // Exiv2 hands back an empty buffer when there is no thumbnail, so the size alone answers.
    bool hasExifThumbnail (const juce::File& file)
    {
        auto image = Exiv2::ImageFactory::open (file.getFullPathName().toStdString());
        image->readMetadata();
        return Exiv2::ExifThumbC (image->exifData()).copy().size_ > 0;
    }

    // With reducedFirst the file gets two directories holding the same pixels at the same size:
    // the first is marked as a reduced image, and the second, unmarked, hangs below it. A reader
    // has to follow that link to find the main picture.
    Bytes makeTiff (const SxImageRgbaBytes& picture, int orientation, float dotsPerInch, bool reducedFirst)
    {
        const auto path = juce::File::createTempFile (".tif");
        TIFF* tiff = TIFFOpen (path.getFullPathName().toRawUTF8(), "w");

        for (int directory = 0; directory < (reducedFirst ? 2 : 1); ++directory)
        {
            if (reducedFirst && directory == 0)
            {
                toff_t subDirectory = 0;
                TIFFSetField (tiff, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
                // Announces one subdirectory. libtiff then links the next directory written to
                // this one and fills in its offset, so the 0 merely holds the place.
                TIFFSetField (tiff, TIFFTAG_SUBIFD, 1, &subDirectory);
            }

            setDeflatedRgb (tiff, picture.width, picture.height, 8);
            TIFFSetField (tiff, TIFFTAG_ORIENTATION, (uint16_t) orientation);
            TIFFSetField (tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
            // The density is stated per centimetre so that a reader must convert it: 254 per inch
            // is written as 100.
            TIFFSetField (tiff, TIFFTAG_XRESOLUTION, dotsPerInch / 2.54f);
            TIFFSetField (tiff, TIFFTAG_YRESOLUTION, dotsPerInch / 2.54f);
            // Four rows a strip spreads a picture taller than that over several strips.
            TIFFSetField (tiff, TIFFTAG_ROWSPERSTRIP, 4);

            Bytes row ((size_t) picture.width * 3);

            for (int y = 0; y < picture.height; ++y)
            {
                for (int x = 0; x < picture.width; ++x)
                    std::memcpy (row.data() + x * 3, picture.getRow (y) + x * 4 + 1, 3);

                TIFFWriteScanline (tiff, row.data(), (uint32_t) y, 0);
            }

            // Finishes this directory and starts a fresh one, which is why all the tags are set
            // again in the next round.
            TIFFWriteDirectory (tiff);
        }

        TIFFClose (tiff);
        return takeFile (path);
    }

    // Takes 1 channel for grey, 3 for RGB or 4 for RGB with alpha; more would run past byteOf.
    // Grey takes its values from the red byte.
    Bytes makePsd (const SxImageRgbaBytes& picture, int channels, bool runLength, double dotsPerInch)
    {
        Bytes out { '8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0 };
        putBig (out, (uint32_t) channels, 2);
        putBig (out, (uint32_t) picture.height, 4);
        putBig (out, (uint32_t) picture.width, 4);
        putBig (out, 8, 2);
        putBig (out, channels >= 3 ? 3 : 1, 2);
        putBig (out, 0, 4);   // no colour mode data

        // One image resource: the resolution, 16.16 fixed point in pixels per inch.
        putBig (out, 28, 4);
        out.insert (out.end(), { '8', 'B', 'I', 'M' });
        putBig (out, 0x03ed, 2);
        putBig (out, 0, 2);   // an empty name, padded
        putBig (out, 16, 4);
        // 300 per inch is stored as 300 * 65536 = 19660800. The 28 bytes stated above are 4 of
        // signature, 2 of id, 2 of name, 4 of length and these 16.
        const auto fixed = (uint32_t) std::lround (dotsPerInch * 65536.0);
        putBig (out, fixed, 4); putBig (out, 1, 2); putBig (out, 1, 2);
        putBig (out, fixed, 4); putBig (out, 1, 2); putBig (out, 1, 2);

        putBig (out, 0, 4);   // no layers
        putBig (out, runLength ? 1 : 0, 2);

        // Channels in file order: red, green, blue, then alpha; grey alone.
        const int byteOf[] = { 1, 2, 3, 0 };
        // Rows are gathered before any is written, because in the packed form the sizes of all of
        // them come ahead of the data.
        std::vector<Bytes> rows;

        for (int c = 0; c < channels; ++c)
        {
            for (int y = 0; y < picture.height; ++y)
            {
                Bytes row ((size_t) picture.width);

                // The format stores whole planes, one channel after another, so a row here takes
                // every fourth byte of the picture.
                for (int x = 0; x < picture.width; ++x)
                    row[(size_t) x] = picture.getRow (y)[x * 4 + (channels == 1 ? 1 : byteOf[c])];

                rows.push_back (runLength ? packBits (row.data(), picture.width) : row);
            }
        }

        // Two bytes for each row of each channel: 3 channels of 16 rows give 48 sizes, 96 bytes.
        if (runLength)
            for (const auto& row : rows)
                putBig (out, (uint32_t) row.size(), 2);

        for (const auto& row : rows)
            out.insert (out.end(), row.begin(), row.end());

        return out;
    }

    // Wraps a ready run-length stream in a BMP header and palette. The stream is copied unchecked,
    // so it may disagree with the stated size. A depth other than 8 is marked with the 4-bit
    // compression.
    Bytes makeRunLengthBmp (int bitsPerPixel, int width, int height, const std::vector<uint32_t>& palette,
                            const Bytes& stream, double dotsPerInch)
    {
        // The file header takes 14 bytes and the info header 40, then 4 for each colour: four
        // colours put the pixels at 70.
        const auto pixelsAt = (uint32_t) (54 + palette.size() * 4);
        Bytes out { 'B', 'M' };
        putLittle (out, pixelsAt + (uint32_t) stream.size(), 4);
        putLittle (out, 0, 4);
        putLittle (out, pixelsAt, 4);
        putLittle (out, 40, 4);
        putLittle (out, (uint32_t) width, 4);
        putLittle (out, (uint32_t) height, 4);
        putLittle (out, 1, 2);
        putLittle (out, (uint32_t) bitsPerPixel, 2);
        putLittle (out, bitsPerPixel == 8 ? 1 : 2, 4);
        putLittle (out, (uint32_t) stream.size(), 4);
        // An inch is 0.0254 m, so 72 per inch becomes 2835 per metre.
        const auto perMetre = (uint32_t) std::lround (dotsPerInch / 0.0254);
        putLittle (out, perMetre, 4);
        putLittle (out, perMetre, 4);
        putLittle (out, (uint32_t) palette.size(), 4);
        putLittle (out, 0, 4);

        for (const auto colour : palette)
            putLittle (out, colour & 0xffffff, 4);

        out.insert (out.end(), stream.begin(), stream.end());
        return out;
    }

    // Depths 8 and 4 give a run-length file with a palette, 24 and 32 plain pixels. Other depths
    // are not provided for: the plain branch writes at least three bytes a pixel.
    Bytes makeBmp (const SxImageRgbaBytes& picture, int bitsPerPixel, double dotsPerInch)
    {
        if (bitsPerPixel == 8 || bitsPerPixel == 4)
        {
            // Rows of runs of one index, each row ended, then the picture.
            std::vector<uint32_t> palette;
            Bytes stream;

            // A positive height means the bottom row comes first. The palette is numbered in that
            // order too: for makeQuadrants, index 0 is the lower left colour, 0xff3040d0.
            for (int y = picture.height - 1; y >= 0; --y)
            {
                for (int x = 0; x < picture.width;)
                {
                    const auto colour = argbWord (picture, x, y);
                    int run = 1;

                    // The count is one byte, so 300 pixels alike become runs of 255 and 45. A
                    // count of 0 is reserved for the end marks below.
                    while (x + run < picture.width && run < 255 && argbWord (picture, x + run, y) == colour)
                        ++run;

                    // Colours are compared with their alpha, so two that differ in alpha alone
                    // take separate entries. Nothing limits the palette: the picture may have at
                    // most 256 colours at depth 8 and 16 at depth 4.
                    auto found = std::find (palette.begin(), palette.end(), colour);

                    if (found == palette.end())
                        found = palette.insert (palette.end(), colour);

                    const auto index = (uint8_t) (found - palette.begin());
                    // At 4 bits a run alternates between the two halves of its byte, so one colour
                    // needs its index in both.
                    stream.insert (stream.end(), { (uint8_t) run, bitsPerPixel == 8 ? index : (uint8_t) (index << 4 | index) });
                    x += run;
                }

                stream.insert (stream.end(), { 0, 0 });
            }

            stream.insert (stream.end(), { 0, 1 });
            return makeRunLengthBmp (bitsPerPixel, picture.width, picture.height, palette, stream, dotsPerInch);
        }

        // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, stored as
        // 16.
        const int stride = (picture.width * bitsPerPixel / 8 + 3) & ~3;
        Bytes out { 'B', 'M' };
        putLittle (out, (uint32_t) (54 + stride * picture.height), 4);
        putLittle (out, 0, 4);
        putLittle (out, 54, 4);
        putLittle (out, 40, 4);
        putLittle (out, (uint32_t) picture.width, 4);
        putLittle (out, (uint32_t) picture.height, 4);
        putLittle (out, 1, 2);
        putLittle (out, (uint32_t) bitsPerPixel, 2);
        putLittle (out, 0, 4);
        putLittle (out, (uint32_t) (stride * picture.height), 4);
        const auto perMetre = (uint32_t) std::lround (dotsPerInch / 0.0254);
        putLittle (out, perMetre, 4);
        putLittle (out, perMetre, 4);
        putLittle (out, 0, 4);
        putLittle (out, 0, 4);

        for (int y = picture.height - 1; y >= 0; --y)
        {
            const size_t start = out.size();

            for (int x = 0; x < picture.width; ++x)
            {
                const uint8_t* p = picture.getRow (y) + x * 4;
                // Pixels are stored blue, green, red, with alpha last at 32 bits.
                out.insert (out.end(), { p[3], p[2], p[1] });

                if (bitsPerPixel == 32)
                    out.push_back (p[0]);
            }

            // Fills the row with zeros up to the stride, so the next one starts where the reader
            // expects it.
            out.resize (start + (size_t) stride, 0);
        }

        return out;
    }

    // The picture may have at most 256 colours: an index of 256 or more would be read as a control
    // code. A transparent value of 0 or more is a palette index, numbered by first appearance, so
    // 0 is the colour of the top left pixel; a negative one leaves the transparency block out.
    Bytes makeGif (const SxImageRgbaBytes& picture, bool interlaced, int transparent)
    {
        std::vector<uint32_t> palette;
        std::vector<int> indices;
        std::vector<int> rows;

        // Interlaced rows come in four passes. A height of 16 gives 0 8, then 4 12, then 2 6 10
        // 14, then the odd rows. Without interlacing the first pass steps by 1 and already covers
        // the picture.
        for (const auto& [start, step] : { std::pair<int, int> { 0, interlaced ? 8 : 1 }, { 4, 8 }, { 2, 4 }, { 1, 2 } })
        {
            for (int y = start; y < picture.height; y += step)
                rows.push_back (y);

            if (! interlaced)
                break;
        }

        for (const int y : rows)
        {
            for (int x = 0; x < picture.width; ++x)
            {
                const auto colour = picture.getPixel (x, y);
                auto found = std::find (palette.begin(), palette.end(), colour);

                if (found == palette.end())
                    found = palette.insert (palette.end(), colour);

                indices.push_back ((int) (found - palette.begin()));
            }
        }

        // The header states a table of 256 colours, so unused entries are filled up to keep the
        // blocks after it in place.
        palette.resize (256, 0);
        Bytes out { 'G', 'I', 'F', '8', '9', 'a' };
        putLittle (out, (uint32_t) picture.width, 2);
        putLittle (out, (uint32_t) picture.height, 2);
        out.insert (out.end(), { 0xf7, 0, 0 });

        for (const auto colour : palette)   // alpha in bits 0-7, then red, green, blue
            out.insert (out.end(), { (uint8_t) (colour >> 8), (uint8_t) (colour >> 16), (uint8_t) (colour >> 24) });

        if (transparent >= 0)
            out.insert (out.end(), { 0x21, 0xf9, 4, 1, 0, 0, (uint8_t) transparent, 0 });

        out.push_back (0x2c);
        putLittle (out, 0, 4);
        putLittle (out, (uint32_t) picture.width, 2);
        putLittle (out, (uint32_t) picture.height, 2);
        out.push_back (interlaced ? 0x40 : 0);
        // Pixel codes of 8 bits put the clear code at 256 and the end code at 257, so the first
        // width is 9.
        out.push_back (8);

        // Nine-bit codes throughout: a clear code before every pixel keeps the table from growing.
        CodePacker codes;

        for (const int index : indices)
        {
            codes.emit (256, 9);
            codes.emit (index, 9);
        }

        codes.emit (257, 9);
        codes.finishGif (out);
        return out;
    }

    // Encodes width * height pixels of one grey in very few bytes. A stated size above 0 goes into
    // the headers instead of the real one, so they can claim more or fewer pixels than the data
    // holds.
    Bytes makeFlatGif (int width, int height, int statedWidth, int statedHeight)
    {
        const auto statedX = (uint32_t) (statedWidth > 0 ? statedWidth : width);
        const auto statedY = (uint32_t) (statedHeight > 0 ? statedHeight : height);
        Bytes out { 'G', 'I', 'F', '8', '9', 'a' };
        putLittle (out, statedX, 2);
        putLittle (out, statedY, 2);
        out.insert (out.end(), { 0x80, 0, 0, 128, 128, 128, 0, 0, 0, 0x2c });
        putLittle (out, 0, 4);
        putLittle (out, statedX, 2);
        putLittle (out, statedY, 2);
        out.insert (out.end(), { 0, 2 });

        // Entry clear + n of the table stands for n pixels of colour 0: each
        // code is one pixel longer than the last while the table grows, then
        // its last entry over and over once it is full. Code widths grow as
        // a reader's table does.
        constexpr int clear = 4, end = 5, lastEntry = 4095;
        CodePacker codes;
        // Entries start at 6, after the clear and end codes, and next follows the reader's table.
        // A previousLength of 0 marks the first code after the clear, which adds no entry.
        int codeWidth = 3, next = clear + 2, previousLength = 0;
        codes.emit (clear, codeWidth);

        // The product is taken in 64 bits because large sizes would overflow an int. With no
        // pixels, just the clear and end codes are written.
        for (int64_t left = (int64_t) width * height; left > 0;)
        {
            // Six pixels become lengths 1, 2, 3, sent as codes 0, 6, 7. Code 6 is used before the
            // reader has stored it, which LZW allows: it means the previous string plus its own
            // first pixel. The full table's last entry, 4095, stands for 4091 pixels.
            const int longest = previousLength == 0 ? 1 : next < 4096 ? previousLength + 1 : lastEntry - clear;
            const int length = (int) std::min<int64_t> (longest, left);
            // A single pixel needs code 0 itself, since clear + 1 is the end code. The last code
            // may be shorter than the longest possible; its entry exists by then.
            codes.emit (length == 1 ? 0 : clear + length, codeWidth);

            // The reader adds an entry for each code but the first, and widens its codes when the
            // next free entry no longer fits. After code 7, next becomes 8 and the width goes from
            // 3 to 4. It stops at 12 bits, the most GIF allows.
            if (previousLength > 0 && next < 4096 && ++next == (1 << codeWidth) && codeWidth < 12)
                ++codeWidth;

            previousLength = length;
            left -= length;
        }

        codes.emit (end, codeWidth);
        codes.finishGif (out);
        return out;
    }

    // Makes an uncompressed 16-bit raw file twice as wide and high as the picture, with alpha
    // ignored. The pattern tag and the channel choice in the loop must agree, or a reader would
    // swap colours.
    Bytes makeDng (const SxImageRgbaBytes& picture)
    {
        const auto path = juce::File::createTempFile (".dng");
        TIFF* tiff = TIFFOpen (path.getFullPathName().toRawUTF8(), "w");
        const uint8_t version[] = { 1, 4, 0, 0 };
        const uint16_t repeat[] = { 2, 2 };
        const uint8_t pattern[] = { 0, 1, 1, 2 };
        // XYZ to linear sRGB: the camera sees sRGB's primaries.
        const float colourMatrix[] = { 3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f, 0.0415f, 0.0557f, -0.2040f, 1.0570f };
        // Equal values say that a neutral grey reaches the three channels alike, so no white
        // balance shifts the picture's colours.
        const float neutral[] = { 1.0f, 1.0f, 1.0f };
        const uint32_t white[] = { 65535 };

        TIFFSetField (tiff, TIFFTAG_SUBFILETYPE, 0);
        TIFFSetField (tiff, TIFFTAG_IMAGEWIDTH, (uint32_t) picture.width * 2);
        TIFFSetField (tiff, TIFFTAG_IMAGELENGTH, (uint32_t) picture.height * 2);
        TIFFSetField (tiff, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField (tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField (tiff, TIFFTAG_PHOTOMETRIC, 32803);
        TIFFSetField (tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField (tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField (tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField (tiff, TIFFTAG_MAKE, "Fixture");
        TIFFSetField (tiff, TIFFTAG_MODEL, "Bayer");
        TIFFSetField (tiff, TIFFTAG_DNGVERSION, version);
        TIFFSetField (tiff, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
        TIFFSetField (tiff, TIFFTAG_CFAPATTERN, 4, pattern);
        TIFFSetField (tiff, TIFFTAG_COLORMATRIX1, 9, colourMatrix);
        TIFFSetField (tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
        TIFFSetField (tiff, TIFFTAG_WHITELEVEL, 1, white);

        // Each pixel becomes one red, two green and one blue photosite.
        std::vector<uint16_t> row ((size_t) picture.width * 2);

        for (int y = 0; y < picture.height * 2; ++y)
        {
            for (int x = 0; x < picture.width * 2; ++x)
            {
                const uint8_t* p = picture.getRow (y / 2) + (x / 2) * 4;
                // Even rows alternate red and green, odd rows green and blue, matching the pattern
                // 0 1 1 2; the numbers here are one higher because byte 0 is alpha. Photosite (3,
                // 2) belongs to pixel (1, 1) and takes its green.
                const int channel = (y % 2 == 0) ? (x % 2 == 0 ? 1 : 2) : (x % 2 == 0 ? 2 : 3);
                // Multiplying by 257 spreads 0 to 255 over the full 16 bits: 255 becomes 65535,
                // the stated white level.
                row[(size_t) x] = (uint16_t) (p[channel] * 257);
            }

            TIFFWriteScanline (tiff, row.data(), (uint32_t) y, 0);
        }

        TIFFClose (tiff);
        return takeFile (path);
    }
}

#pragma GCC diagnostic pop
