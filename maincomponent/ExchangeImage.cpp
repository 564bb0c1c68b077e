/*
 * Turns the image exchange file into an ARGB picture with its mask, and an edited picture back
 * into the host's rows. The reader goes through the file strictly in order (name, action length,
 * action data, header, pixels, mask) and stops at the first problem, leaving its text in the
 * result. Row lengths are checked there, before the converters index into the blocks. Both
 * converters take the step from pixel to pixel from getBytesPerPixel, so a new layout has to go
 * into that table and both switches together. The two file writers share one helper that replaces
 * the target whole.
 */
#include "ExchangeImage.h"
#include "foundation/AtomicFileWriter.h"
#include <cmath>

namespace
{
    // Low byte first, put together by hand, so neither the machine's byte order nor an odd address
    // matters: bytes 0x34, 0x12 give 0x1234.
    uint16_t readSample (const uint8_t* p) noexcept   { return (uint16_t) (p[0] | (p[1] << 8)); }

    void writeSample (uint8_t* p, int value) noexcept
    {
        // Limited before it is narrowed, since a value past 65535 would otherwise wrap round to a
        // dark sample.
        const auto v = (uint16_t) juce::jlimit (0, 65535, value);
        p[0] = (uint8_t) v;
        p[1] = (uint8_t) (v >> 8);
    }

    // 16-bit samples have the full scale 32768; samples above it are clipped.
    uint8_t from16 (uint16_t s) noexcept  { return (uint8_t) juce::jmin (255, (int) ((double) s * 255.0 / 32768.0)); }
    // The reverse scaling, rounded down: 255 gives 32768 and 128 gives 16448.
    int to16 (int v) noexcept             { return (int) ((double) v * 32768.0 / 255.0); }

    // The colour laid over opaque black.
    int overBlack (int colour, int alpha) noexcept  { return colour * alpha / 255; }

    // An integer count, then that many bytes; false for a negative count, one
    // past the end of the file, or no memory.
    bool readCountedBlock (ExchangeFile& in, juce::HeapBlock<uint8_t>& block, juce::int64& count)
    {
        count = in.readInteger();

        // The count is held against what is left of the file before it is used as a size, so a
        // damaged count cannot ask for a huge allocation.
        if (! in.isGood() || count < 0 || count > in.getBytesLeft())
            return false;

        // At least one byte is asked for, so that a count of 0 still gives a block and null means
        // only that memory ran out.
        block.malloc ((size_t) juce::jmax ((juce::int64) 1, count));
        return block != nullptr && in.readBlock (block.get(), count);
    }

    juce::String writeAtomically (const juce::File& file, const std::function<bool (ExchangeFile&)>& write)
    {
        if (file.isDirectory())
            return "a folder of that name is in the way";

        return AtomicFileWriter::writeToDescriptor (file, [&write] (int fd)
        {
            // Closing is part of the success: a failure reported only then still makes the write
            // fail.
            ExchangeFile out;
            return out.openForWriting (fd) && write (out) && out.close();
        });
    }
}

// Meant for a name that could not be read: with at least 4 bytes there and a length that is not
// negative, the one cause left to name is a length past the end.
juce::String exchangeimage::describeBrokenStart (juce::int64 fileBytes, int32_t nameLength)
{
    if (fileBytes == 0)
        return "the image exchange file is empty";

    // The length is itself a 4-byte integer, so a shorter file cannot even state it.
    if (fileBytes < 4)
        return "the image exchange file ends before the length of its preset name";

    return nameLength < 0 ? "the preset name the image exchange file begins with states a negative length"
                          : "the preset name the image exchange file begins with states a length past the file's end";
}

// Takes 64-bit sides because the difference of two 32-bit bounds may not fit 32 bits. The last
// answer is for bounds such as left 32700 and right 32800: 100 pixels as stated, but 32800 kept at
// 16 bits is -32736, so the header's width is negative.
juce::String exchangeimage::describeBadSize (juce::int64 width, juce::int64 height)
{
    const auto size = "the picture's size (" + juce::String (width) + " x " + juce::String (height) + ")";

    if (width <= 0 || height <= 0)
        return size + " holds no pixels";

    if (width > maxSide || height > maxSide)
        return size + " is more than the " + juce::String (maxSide) + " pixels a side that can be edited";

    if (width * height > maxPixels)
        return size + " is more than the " + juce::String (maxPixels / 1000000) + " megapixels that can be edited";

    // Sides that fit as stated but not at the 16 bits each bound is kept at.
    return size + " lies outside the bounds a host can state";
}

int exchangeimage::getBytesPerPixel (int imageMode, int planes) noexcept
{
    // The extra plane in modes 1, 3 and 11 is alpha, and mode 11 takes two bytes a plane: 4 planes
    // make 8 bytes. The 0 for other pairs is what makes the converters leave their output blank.
    switch (imageMode)
    {
        case 1:   return planes == 1 ? 1 : planes == 2 ? 2 : 0;
        case 10:  return 2;
        case 3:   return planes == 3 ? 3 : planes == 4 ? 4 : 0;
        case 11:  return planes == 3 ? 6 : planes == 4 ? 8 : 0;
        default:  return 0;
    }
}

ExchangeImage exchangeimage::read (const juce::File& file, bool headerOnly)
{
    ExchangeImage result;
    ExchangeFile in;

    if (! in.open (file.getFullPathName(), "r+b"))
    {
        result.error = "the image exchange file could not be opened";
        return result;
    }

    // Taken before the first read, while it is still the length of the whole file; the error text
    // needs that.
    const auto fileBytes = in.getBytesLeft();
    int32_t nameLength = 0;
    result.presetName = in.readText (&nameLength);

    if (! in.isGood())
    {
        result.error = describeBrokenStart (fileBytes, nameLength);
        return result;
    }

    result.actionLength = in.readInteger();

    if (! in.isGood())
    {
        result.error = "the image exchange file ends before its action length";
        return result;
    }

    // Such a result counts as valid although its picture and mask are null, so callers must not
    // take isValid as proof of a picture here.
    if (headerOnly)
        return result;

    auto& header = result.header;

    if (result.actionLength != 0 && ! in.skip (result.actionLength))
    {
        result.error = "the image exchange file is shorter than its action data";
        return result;
    }

    // Keeps the header's integers at full width for the error text. Of these, 2 to 5 serve below
    // as left, top, right and bottom.
    std::array<int32_t, 14> stated {};

    if (! in.readHeader (header, &stated))
    {
        result.error = "the image exchange file ends inside its header";
        return result;
    }

    const int width = header.getWidth();
    const int height = header.getHeight();

    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide || (juce::int64) width * height > maxPixels)
    {
        // Told as the file states it: each bound is kept at 16 bits, and a
        // stated 65536 would read as 0.
        result.error = describeBadSize ((juce::int64) stated[4] - stated[2], (juce::int64) stated[5] - stated[3]);
        return result;
    }

    // An unknown layout gives 0 here and is not turned away: the row check then asks only for a
    // rowBytes that is not negative, and the picture comes out transparent.
    const int bytesPerPixel = getBytesPerPixel (header.imageMode, header.getPlaneCount());
    juce::HeapBlock<uint8_t> pixels, maskRows;
    juce::int64 pixelCount = 0, maskCount = 0;

    if (! readCountedBlock (in, pixels, pixelCount))
    {
        result.error = "the picture's pixel data is missing or shorter than its count";
        return result;
    }

    // Every row must lie inside the block, and the write-back sends a block of the same length.
    if (header.rowBytes < (juce::int64) width * bytesPerPixel || (juce::int64) height * header.rowBytes > pixelCount)
    {
        result.error = "the picture's rows do not fit its pixel data";
        return result;
    }

    if (! readCountedBlock (in, maskRows, maskCount))
    {
        result.error = "the selection mask is missing or shorter than its count";
        return result;
    }

    // Unlike the pixels, the last mask row may lack its padding. With width 100, height 50 and 104
    // bytes a row, 49 * 104 + 100 = 5196 bytes are enough, not 5200. Without a mask the block's
    // length does not matter.
    if (header.hasMask != 0
        && (header.maskRowBytes < width || (juce::int64) (height - 1) * header.maskRowBytes + width > maskCount))
    {
        result.error = "the selection mask's rows do not fit its data";
        return result;
    }

    result.picture = convertFromHost (header, pixels.get());
    result.mask = makeMask (header, maskRows.get());

    // Both converters return null only when their pixels could not be allocated. The two are
    // dropped together, so a failed result never carries one without the other.
    if (result.picture == nullptr || result.mask == nullptr)
    {
        result.picture.reset();
        result.mask.reset();
        result.error = "there is not enough memory for the picture";
    }

    return result;
}

// Relies on the caller having checked the rows, as it has no length to check against. Each target
// pixel is four bytes in the order alpha, red, green, blue.
SxOwned<SxImageRgbaBytes> exchangeimage::convertFromHost (const ExchangeHeader& header, const uint8_t* pixels)
{
    const int width = header.getWidth();
    const int height = header.getHeight();
    SxOwned<SxImageRgbaBytes> picture (new SxImageRgbaBytes (width, height));

    if (! picture->hasPixels())
        return {};

    // Cleared first, so the early return for an unknown layout hands back a defined picture.
    picture->clear();
    const int planes = header.getPlaneCount();
    const int bytesPerPixel = getBytesPerPixel (header.imageMode, planes);

    if (bytesPerPixel == 0)
        return picture;

    for (int y = 0; y < height; ++y)
    {
        const auto* source = pixels + (size_t) y * (size_t) header.rowBytes;
        auto* target = picture->getRow (y);

        for (int x = 0; x < width; ++x, source += bytesPerPixel, target += 4)
        {
            uint8_t a = 255, r = 0, g = 0, b = 0;

            switch (header.imageMode)
            {
                case 1:
                    r = g = b = source[0];
                    a = planes == 2 ? source[1] : 255;
                    break;
                case 10:
                    // The full scale 32768 divided by 128 is 256, one more than a byte holds,
                    // hence the limit.
                    r = g = b = (uint8_t) juce::jmin (255, readSample (source) / 128);
                    break;
                case 3:
                    r = source[0]; g = source[1]; b = source[2];
                    a = planes == 4 ? source[3] : 255;
                    break;
                case 11:
                    r = from16 (readSample (source));
                    g = from16 (readSample (source + 2));
                    b = from16 (readSample (source + 4));
                    a = planes == 4 ? from16 (readSample (source + 6)) : 255;
                    break;
                default:
                    break;
            }

            target[0] = a; target[1] = r; target[2] = g; target[3] = b;
        }
    }

    return picture;
}

// Touches maskRows only when the header states a mask. Without one, the zeros equal what a host
// mask of 255 everywhere would give.
SxOwned<SxImageAlphaByte> exchangeimage::makeMask (const ExchangeHeader& header, const uint8_t* maskRows)
{
    SxOwned<SxImageAlphaByte> mask (new SxImageAlphaByte (header.getWidth(), header.getHeight()));

    if (! mask->hasPixels())
        return {};

    std::fill (mask->pixels, mask->pixels + mask->getNumBytes(), (uint8_t) 0);

    if (header.hasMask != 0)
        for (int y = 0; y < mask->height; ++y)
        {
            const auto* source = maskRows + (size_t) y * (size_t) header.maskRowBytes;
            auto* target = mask->getRow (y);

            for (int x = 0; x < mask->width; ++x)
                target[x] = (uint8_t) (255 - source[x]);
        }

    return mask;
}

juce::MemoryBlock exchangeimage::convertForHost (const SxImageRgbaBytes& picture, const ExchangeHeader& header)
{
    const int height = juce::jmax (0, header.getHeight());
    const auto rowBytes = (size_t) juce::jmax (0, header.rowBytes);
    // Zeroed at the start, so the padding at the end of each row and any pixel the picture does
    // not cover go out as 0.
    juce::MemoryBlock block ((size_t) height * rowBytes, true);

    const int planes = header.getPlaneCount();
    const int bytesPerPixel = getBytesPerPixel (header.imageMode, planes);

    if (bytesPerPixel == 0 || ! picture.hasPixels())
        return block;

    // The render has the photo's size, which is the host's; never read or write past either.
    const int rows = juce::jmin (height, picture.height);
    // Whole pixels that fit a row also set a limit: 304 bytes at 3 a pixel hold 101, so a width of
    // 100 is written in full and 4 bytes stay as padding.
    const int columns = juce::jmin (header.getWidth(), picture.width, (int) (rowBytes / (size_t) bytesPerPixel));

    for (int y = 0; y < rows; ++y)
    {
        const auto* source = picture.getRow (y);
        auto* target = static_cast<uint8_t*> (block.getData()) + (size_t) y * rowBytes;

        for (int x = 0; x < columns; ++x, source += 4, target += bytesPerPixel)
        {
            const int a = source[0], r = source[1], g = source[2], b = source[3];

            switch (header.imageMode)
            {
                case 1:
                    // With an alpha plane the colours stay straight and alpha travels beside them.
                    // Without one, alpha is worked into the grey: 200, 100, 0 at alpha 128 become
                    // 100, 50, 0, whose mean is 50.
                    if (planes == 2)
                    {
                        target[0] = (uint8_t) ((r + g + b) / 3);
                        target[1] = (uint8_t) a;
                    }
                    else
                    {
                        target[0] = (uint8_t) ((overBlack (r, a) + overBlack (g, a) + overBlack (b, a)) / 3);
                    }
                    break;
                case 10:
                    // Times 128 is the exact reverse of the division on reading: 255 goes out as
                    // 32640 and would be read as 255 again.
                    writeSample (target, ((overBlack (r, a) + overBlack (g, a) + overBlack (b, a)) / 3) * 128);
                    break;
                case 3:
                    if (planes == 4)
                    {
                        target[0] = (uint8_t) r; target[1] = (uint8_t) g; target[2] = (uint8_t) b; target[3] = (uint8_t) a;
                    }
                    else
                    {
                        target[0] = (uint8_t) overBlack (r, a);
                        target[1] = (uint8_t) overBlack (g, a);
                        target[2] = (uint8_t) overBlack (b, a);
                    }
                    break;
                case 11:
                    writeSample (target, to16 (r));
                    writeSample (target + 2, to16 (g));
                    writeSample (target + 4, to16 (b));

                    if (planes == 4)
                        writeSample (target + 6, to16 (a));
                    break;
                default:
                    break;
            }
        }
    }

    return block;
}

// The parts go out in the order of the parameters, and the first one that fails ends the write.
juce::String exchangeimage::writeImageFile (const juce::File& file, const juce::String& applicationName,
                                            const juce::String& settingsText, const juce::MemoryBlock& pixels)
{
    return writeAtomically (file, [&] (ExchangeFile& out)
    {
        return out.writeText (applicationName) && out.writeText (settingsText)
            && out.writeBlock (pixels.getData(), (juce::int64) pixels.getSize());
    });
}

// Belongs after writeImageFile has returned an empty text, because this file announces that the
// result is ready.
juce::String exchangeimage::writeDataFile (const juce::File& file)
{
    return writeAtomically (file, [] (ExchangeFile& out) { return out.writeInteger (32); });
}
