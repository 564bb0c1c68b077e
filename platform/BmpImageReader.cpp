/*
 * Decodes a bitmap held in memory into an image of alpha, red, green and blue bytes. The header is
 * read and checked first, against the caller's limits and the data's real size, and only then is
 * the image allocated. Run-length data goes through one walker twice, once to validate and once to
 * draw; other pixels are read row by row. Each refusal returns a picture with its error text set
 * and no image.
 */
#include "BmpImageReader.h"

namespace
{
    uint32_t little (const uint8_t* p, int bytes)
    {
        // Builds the number from the last byte down, so the bytes 28 01 (hex) give 0x0128. The
        // caller makes sure that the bytes exist; up to four fit.
        uint32_t value = 0;

        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | p[i];

        return value;
    }

    // A colour mask's bits scaled to 0..255.
    struct Mask
    {
        uint32_t mask = 0;
        int shift = 0, bits = 0;

        explicit Mask (uint32_t m) : mask (m)
        {
            // A zero mask has no lowest set bit, so the search below would not end properly.
            if (m == 0)
                return;

            while (((m >> shift) & 1) == 0)
                ++shift;

            // For the mask 0xf800 the shift is 11 and the width 5 bits.
            while (shift + bits < 32 && ((m >> (shift + bits)) & 1) != 0)
                ++bits;
        }

        uint8_t of (uint32_t pixel) const noexcept
        {
            // Without this, a zero mask would divide by zero below.
            if (bits == 0)
                return 0;

            const uint32_t value = (pixel & mask) >> shift;
            // Shifting a 32-bit one by 32 is undefined, so a full mask gets its top value
            // directly.
            const uint32_t top = bits >= 32 ? 0xffffffffu : (1u << bits) - 1;
            // With 5 bits, 31 becomes 255 and 16 becomes 131. The product is taken in 64 bits
            // because a wide mask's value times 255 passes 32.
            return (uint8_t) ((uint64_t) value * 255 / top);
        }
    };

    enum class RunLengthEnd { whole, endsEarly, pastLastRow };

    // Walks a run-length stream of 8-bit (RLE8) or 4-bit (RLE4) palette
    // indices, handing put (x, row, index) each pixel it sets; rows count in
    // the order they are stored. Pixels a run puts past its row's end are
    // dropped; a pixel on a row past the last one is damage.
    template <typename Put>
    RunLengthEnd walkRunLength (const uint8_t* stream, size_t size, int bitsPerPixel,
                                juce::int64 width, juce::int64 height, Put&& put)
    {
        size_t at = 0;
        juce::int64 x = 0, row = 0;

        const auto index = [bitsPerPixel] (uint8_t byte, juce::int64 i) -> uint8_t
        {
            // In RLE4 the high half of a byte is the even pixel and the low half the odd one, so a
            // run of the byte 0x12 alternates between indices 1 and 2.
            return bitsPerPixel == 8 ? byte : (uint8_t) ((i & 1) == 0 ? byte >> 4 : byte & 15);
        };

        while (at + 2 <= size)
        {
            const int count = stream[at], value = stream[at + 1];
            at += 2;

            // A count above zero is a run. After a zero count, 0, 1 and 2 are commands, and 3 or
            // more is the length of a block of literal pixels.
            if (count > 0 || value >= 3)
            {
                if (row >= height)
                    return RunLengthEnd::pastLastRow;

                // A run repeats one byte; an absolute block follows, padded to two bytes.
                const bool run = count > 0;
                const int pixels = run ? count : value;
                // Five RLE4 pixels take 20 bits, so 3 bytes, padded to 4.
                const size_t bytes = run ? 0 : (size_t) ((pixels * bitsPerPixel + 7) / 8 + 1) / 2 * 2;

                if (at + bytes > size)
                    return RunLengthEnd::endsEarly;

                // x advances for dropped pixels too, so that later moves in the row start from the
                // right column.
                for (int i = 0; i < pixels; ++i, ++x)
                    if (x < width)
                        put (x, row, index (run ? (uint8_t) value : stream[at + (size_t) (i * bitsPerPixel / 8)], i));

                at += bytes;
            }
            else if (value == 0)                // end of the row
            {
                x = 0;
                ++row;
            }
            else if (value == 1)                // end of the picture
            {
                return RunLengthEnd::whole;
            }
            else                                // a move right and on by rows
            {
                if (at + 2 > size)
                    return RunLengthEnd::endsEarly;

                // The move counts from the current column, which is not reset. Landing past the
                // last row is damage only if a pixel follows.
                x += stream[at];
                row += stream[at + 1];
                at += 2;
            }
        }

        // Some writers end the last row and leave out the picture's end mark.
        return row >= height ? RunLengthEnd::whole : RunLengthEnd::endsEarly;
    }
}

bool BmpImageReader::matchesSignature (const uint8_t* data, size_t size) const
{
    // The header size at offset 14 needs 18 bytes to read. Headers shorter than 40 bytes, which
    // lay out their fields differently, are not accepted.
    return size >= 18 && data[0] == 'B' && data[1] == 'M' && little (data + 14, 4) >= 40;
}

DecodedPicture BmpImageReader::decode (const uint8_t* data, size_t size, const PictureLimits& limits) const
{
    DecodedPicture picture;

    // 14 bytes of file header and 40 of the shortest accepted picture header; the fixed offsets
    // read below all lie within them.
    if (size < 54)
    {
        picture.error = "a damaged BMP (its header ends early)";
        return picture;
    }

    const auto headerSize = little (data + 14, 4);
    // The 32-bit cast keeps the sign. Widening afterwards lets even the lowest 32-bit height be
    // negated without overflow.
    const auto width = (juce::int64) (int32_t) little (data + 18, 4);
    const auto storedHeight = (juce::int64) (int32_t) little (data + 22, 4);
    const int bitsPerPixel = (int) little (data + 28, 2);
    const auto compression = little (data + 30, 4);
    const auto pixelsAt = (juce::int64) little (data + 10, 4);
    const bool topDown = storedHeight < 0;
    const auto height = topDown ? -storedHeight : storedHeight;

    // Asked before the sizes enter any product or allocation.
    picture.error = limits.checkDecode (width, height);

    if (picture.error.isNotEmpty())
        return picture;

    const bool palette = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
    const bool fields = compression == 3 && bitsPerPixel == 32;
    // Each run-length form goes with one depth only; a mismatch, such as compression 1 with 4
    // bits, is refused below.
    const bool runLength = (compression == 1 && bitsPerPixel == 8) || (compression == 2 && bitsPerPixel == 4);

    if (! (palette || bitsPerPixel == 24 || bitsPerPixel == 32) || ! (compression == 0 || fields || runLength)
         || 14 + (juce::int64) headerSize > (juce::int64) size)
    {
        picture.error = "an unsupported BMP (" + juce::String (bitsPerPixel) + " bits, compression " + juce::String (compression) + ")";
        return picture;
    }

    // Rows are padded to whole 4-byte words: 5 pixels of 24 bits are 120 bits, which gives 16
    // bytes.
    const auto stride = (width * bitsPerPixel + 31) / 32 * 4;
    // A run-length stream states no length of its own here, so only its start is checked now and
    // the walk finds its end.
    const auto pixelBytes = runLength ? 0 : stride * height;

    if (pixelsAt < 14 + (juce::int64) headerSize || pixelsAt + pixelBytes > (juce::int64) size)
    {
        picture.error = "a damaged BMP (it ends before its pixels do)";
        return picture;
    }

    // A run-length stream is walked once before anything is allocated, so
    // that a damaged one is refused without a picture's worth of memory.
    const uint8_t* stream = data + pixelsAt;
    const auto streamSize = size - (size_t) pixelsAt;

    if (runLength)
    {
        // The callback does nothing; only the way the walk ends matters.
        const auto end = walkRunLength (stream, streamSize, bitsPerPixel, width, height, [] (juce::int64, juce::int64, uint8_t) {});

        if (end != RunLengthEnd::whole)
        {
            picture.error = end == RunLengthEnd::endsEarly ? "a damaged BMP (its run-length data ends before its pixels do)"
                                                           : "a damaged BMP (its run-length data runs past its last row)";
            return picture;
        }
    }

    const auto perMetreX = (int32_t) little (data + 38, 4), perMetreY = (int32_t) little (data + 42, 4);

    if (perMetreX > 0 && perMetreY > 0)
    {
        // Dots per metre times 0.0254 metres per inch: 2835 gives about 72 dpi.
        picture.dotsPerInchX = perMetreX * 0.0254;
        picture.dotsPerInchY = perMetreY * 0.0254;
        picture.resolutionStated = true;
    }

    // Palette entries (blue, green, red, unused) follow the header.
    const uint8_t* colours = data + 14 + headerSize;
    // Only the space between header and pixels counts as palette, so a short palette is not read
    // on into the pixel data. At most 2, 16 or 256 entries are used.
    const auto paletteRoom = (pixelsAt - 14 - (juce::int64) headerSize) / 4;
    const auto colourCount = palette ? std::min<juce::int64> (paletteRoom, 1 << bitsPerPixel) : 0;

    // Bit-field masks sit in a longer header, or just after a short one.
    const uint8_t* masks = data + 54;
    // Both layouts put the masks at offset 54. A header of 52 bytes or more contains all three;
    // after a shorter one, the pixels must start at 66 or later to leave room for them. Otherwise
    // the usual byte order applies.
    const bool masksFit = fields && (headerSize >= 52 || 54 + 12 <= pixelsAt);
    const Mask red (masksFit ? little (masks, 4) : 0x00ff0000), green (masksFit ? little (masks + 4, 4) : 0x0000ff00),
               blue (masksFit ? little (masks + 8, 4) : 0x000000ff),
               alpha (fields && headerSize >= 56 ? little (masks + 12, 4) : (fields ? 0 : 0xff000000));

    SxOwned<SxImageRgbaBytes> image (new SxImageRgbaBytes());

    if (! image->allocate ((int) width, (int) height))
    {
        picture.error = "not enough memory for " + juce::String (width) + " x " + juce::String (height) + " pixels";
        return picture;
    }

    // An index past the palette is black.
    const auto setColour = [colours, colourCount] (uint8_t* out, int index)
    {
        // The file stores blue first, while an output pixel is alpha, red, green, blue.
        const uint8_t* c = colours + index * 4;
        const bool known = index < colourCount;
        out[0] = 255;
        out[1] = known ? c[2] : 0;
        out[2] = known ? c[1] : 0;
        out[3] = known ? c[0] : 0;
    };

    if (runLength)
    {
        // Pixels the stream skips keep the first colour of the palette.
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                setColour (image->getRow (y) + x * 4, 0);

        // The same walk as before over the same data, so its result is already known to be whole.
        // The walker passes only columns and rows inside the picture.
        walkRunLength (stream, streamSize, bitsPerPixel, width, height, [&] (juce::int64 x, juce::int64 row, uint8_t index)
        {
            setColour (image->getRow ((int) (topDown ? row : height - 1 - row)) + x * 4, index);
        });

        picture.image = std::move (image);
        return picture;
    }

    bool anyAlpha = false;

    for (juce::int64 y = 0; y < height; ++y)
    {
        // Bottom-up files store the last row first: with a height of 10, output row 0 comes from
        // stored row 9.
        const uint8_t* row = data + pixelsAt + stride * (topDown ? y : height - 1 - y);
        uint8_t* out = image->getRow ((int) y);

        for (juce::int64 x = 0; x < width; ++x, out += 4)
        {
            if (palette)
            {
                const auto bit = x * bitsPerPixel;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                setColour (out, (row[bit / 8] >> (8 - bitsPerPixel - (int) (bit % 8))) & ((1 << bitsPerPixel) - 1));
            }
            else if (bitsPerPixel == 24)
            {
                const uint8_t* p = row + x * 3;
                out[0] = 255; out[1] = p[2]; out[2] = p[1]; out[3] = p[0];
            }
            else
            {
                const auto word = little (row + x * 4, 4);
                out[0] = alpha.of (word);
                out[1] = red.of (word); out[2] = green.of (word); out[3] = blue.of (word);
                // Remembered over the whole picture, since a single transparent pixel does not
                // tell whether the alpha is in use.
                anyAlpha = anyAlpha || out[0] != 0;
            }
        }
    }

    // Most 32-bit bitmaps leave the fourth byte zero: they are opaque.
    if (bitsPerPixel == 32 && (! anyAlpha || alpha.bits == 0))
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                image->getRow (y)[x * 4] = 255;

    picture.image = std::move (image);
    return picture;
}
