/*
 * Checks a PSD's header, picks up its resolution and turns the flattened composite into
 * alpha-first pixels. decode() moves one Reader forward through the file's sections; a read past
 * the end only sets ranOut, which decode() tests at a few points rather than after every read. The
 * composite is planar, so readComposite() fills one byte of each pixel per channel, and
 * finishPixels() must follow it, once colour and alpha are both in place. Errors travel as text,
 * and an empty string means success.
 */
#include "PsdImageReader.h"
#include <cstring>

namespace
{
    // Reads big-endian numbers, never past the end: a read past it marks
    // the reader as run out.
    struct Reader
    {
        const uint8_t* data;
        size_t size, position = 0;
        bool ranOut = false;

        // position never passes size, so this subtraction cannot wrap, while position + count
        // could with a huge count. Once ranOut is set, even has (0) is false.
        bool has (size_t count) const noexcept { return ! ranOut && count <= size - position; }

        // Takes at most 4 bytes. A read that does not fit gives 0 and leaves position alone, so a
        // caller may carry on and test ranOut later.
        uint32_t read (int bytes)
        {
            if (! has ((size_t) bytes))
            {
                ranOut = true;
                return 0;
            }

            uint32_t value = 0;

            for (int i = 0; i < bytes; ++i)
                value = (value << 8) | data[position++];

            return value;
        }

        void skip (size_t count)
        {
            if (has (count))
                position += count;
            else
                ranOut = true;
        }
    };

    // The resolution resource (0x03ED): 16.16 fixed point, unit 1 per inch, 2 per cm.
    void readResolution (const uint8_t* resources, size_t length, DecodedPicture& picture)
    {
        Reader r { resources, length };

        // The smallest block takes 12 bytes: signature 4, id 2, an empty name with its padding 2,
        // data length 4.
        while (r.has (12))
        {
            if (r.read (4) != 0x3842494d)   // "8BIM"
                return;

            const auto id = r.read (2);
            const auto nameLength = r.read (1);
            // A name of 3 bytes skips 3 (4 with the length byte); a name of 4 skips 5 (6 with it).
            r.skip (nameLength + ((nameLength + 1) & 1));   // the name, padded with its length byte to an even size
            const auto dataLength = r.read (4);

            if (! r.has (dataLength))
                return;

            // Bytes up to d[13] are read below without the Reader, so this length test and the
            // has() above are what keep them in bounds.
            if (id == 0x03ed && dataLength >= 16)
            {
                const uint8_t* d = resources + r.position;
                // 0x00480000 is 4718592, which over 65536.0 gives 72.
                const auto fixed = [d] (int at) { return ((uint32_t) d[at] << 24 | (uint32_t) d[at + 1] << 16 | (uint32_t) d[at + 2] << 8 | d[at + 3]) / 65536.0; };
                const auto scale = [d] (int at) { return (d[at] << 8 | d[at + 1]) == 2 ? 2.54 : 1.0; };
                const double x = fixed (0) * scale (4), y = fixed (8) * scale (12);

                if (x > 0.0 && x < 1.0e6 && y > 0.0 && y < 1.0e6)
                {
                    picture.dotsPerInchX = x;
                    picture.dotsPerInchY = y;
                    picture.resolutionStated = true;
                }

                return;
            }

            // Data of odd length is followed by a padding byte that its length leaves out.
            r.skip (dataLength + (dataLength & 1));
        }
    }

    // One PackBits row into exactly width bytes; false when it is damaged.
    bool unpackRow (const uint8_t* in, size_t length, uint8_t* out, size_t width)
    {
        size_t read = 0, written = 0;

        // Ends as soon as the row is full. Input left over is ignored, because the caller moves on
        // by the row's stated length.
        while (written < width)
        {
            if (read >= length)
                return false;

            // Taken as signed: 0 to 127 copies header + 1 bytes, -127 to -1 repeats one byte 1 -
            // header times, and -128 does nothing. So 0xFD is -3 and repeats the next byte 4
            // times.
            const int header = (int8_t) in[read++];

            if (header >= 0)
            {
                const size_t count = (size_t) header + 1;

                if (count > length - read || count > width - written)
                    return false;

                std::memcpy (out + written, in + read, count);
                read += count;
                written += count;
            }
            else if (header != -128)
            {
                const size_t count = (size_t) (1 - header);

                if (read >= length || count > width - written)
                    return false;

                std::memset (out + written, in[read++], count);
                written += count;
            }
        }

        return true;
    }

    // Where the channel's bytes go in our alpha-first pixels.
    int byteOfChannel (int channel, int colourChannels)
    {
        // RGB channels 0, 1, 2 go to bytes 1, 2, 3. Grey goes to byte 1 alone, and finishPixels()
        // spreads it. The channel after the colours is alpha, byte 0.
        if (channel < colourChannels)
            return colourChannels == 1 ? 1 : channel + 1;

        return 0;
    }

    // r must stand on the compression field, and decode() must already have found the run-length
    // table to lie inside the file: counts is read without has().
    juce::String readComposite (Reader& r, int channels, int colourChannels, SxImageRgbaBytes& image)
    {
        const int width = image.width, height = image.height;
        // Channels beyond the first extra one are not copied, yet their rows are in the length
        // table too, so the table's size comes from channels and not from used.
        const int used = std::min (channels, colourChannels + 1);
        const auto compression = r.read (2);

        if (compression > 1)
            return "an unsupported PSD (compression " + juce::String (compression) + ")";

        // Runs of each row of each channel, then the rows themselves.
        const size_t rows = (size_t) channels * (size_t) height;
        const uint8_t* counts = r.data + r.position;

        if (compression == 1)
            r.skip (rows * 2);

        std::vector<uint8_t> row ((size_t) width);

        for (int c = 0; c < used; ++c)
        {
            const int target = byteOfChannel (c, colourChannels);

            for (int y = 0; y < height; ++y)
            {
                if (compression == 1)
                {
                    // The table runs channel by channel: with 100 rows, row 5 of channel 2 is
                    // entry 205, at bytes 410 and 411.
                    const size_t index = (size_t) c * (size_t) height + (size_t) y;
                    const size_t length = (size_t) (counts[index * 2] << 8 | counts[index * 2 + 1]);

                    if (! r.has (length) || ! unpackRow (r.data + r.position, length, row.data(), (size_t) width))
                        return "a damaged PSD (its picture data ends early or is broken)";

                    r.skip (length);
                }
                else
                {
                    if (! r.has ((size_t) width))
                        return "a damaged PSD (its picture data ends early)";

                    std::memcpy (row.data(), r.data + r.position, (size_t) width);
                    r.skip ((size_t) width);
                }

                uint8_t* out = image.getRow (y) + target;

                for (int x = 0; x < width; ++x, out += 4)
                    *out = row[(size_t) x];
            }
        }

        if (r.ranOut)
            return "a damaged PSD (its picture data ends early)";

        return {};
    }

    // Photoshop mattes the composite's translucent pixels with white; the
    // matte is taken out again.
    void finishPixels (SxImageRgbaBytes& image, int colourChannels, bool hasAlpha)
    {
        for (int y = 0; y < image.height; ++y)
        {
            uint8_t* p = image.getRow (y);

            for (int x = 0; x < image.width; ++x, p += 4)
            {
                // Alpha has to be set before it is read below, and grey spread before the matte is
                // removed from all three colours.
                if (! hasAlpha)
                    p[0] = 255;

                if (colourChannels == 1)
                    p[2] = p[3] = p[1];

                const int a = p[0];

                // Kept apart because the formula below divides by alpha.
                if (a == 0)
                {
                    p[1] = p[2] = p[3] = 0;
                }
                else if (a < 255)
                {
                    // Solves stored = colour * a / 255 + (255 - a) for the colour. With a = 128, a
                    // stored 191 gives (48705 - 32385) / 128 = 127. A value darker than the matte
                    // allows comes out negative and is clamped to 0.
                    for (int i = 1; i < 4; ++i)
                        p[i] = (uint8_t) juce::jlimit (0, 255, (p[i] * 255 - 255 * (255 - a)) / a);
                }
            }
        }
    }
}

bool PsdImageReader::matchesSignature (const uint8_t* data, size_t size) const
{
    // Version 2 is matched as well, so that decode() can name the reason for refusing it.
    return size >= 6 && std::memcmp (data, "8BPS", 4) == 0 && data[4] == 0 && (data[5] == 1 || data[5] == 2);
}

DecodedPicture PsdImageReader::decode (const uint8_t* data, size_t size, const PictureLimits& limits) const
{
    DecodedPicture picture;
    Reader r { data, size };
    r.skip (4);
    const auto version = r.read (2);
    r.skip (6);
    const auto channels = (int) r.read (2);
    const auto height = r.read (4);
    const auto width = r.read (4);
    const auto depth = r.read (2);
    const auto mode = r.read (2);

    if (r.ranOut)
    {
        picture.error = "a damaged PSD (its header ends early)";
        return picture;
    }

    if (version != 1)
    {
        picture.error = "an unsupported PSD (a large document format file)";
        return picture;
    }

    // Comes before width and height are multiplied, cast to int or used to allocate.
    picture.error = limits.checkDecode (width, height);

    if (picture.error.isNotEmpty())
        return picture;

    // Mode 3 is RGB, 1 greyscale and 8 duotone, whose composite is read as plain grey. 0 marks a
    // mode that is refused.
    const int colourChannels = mode == 3 ? 3 : (mode == 1 || mode == 8 ? 1 : 0);

    if (depth != 8 || colourChannels == 0 || channels < colourChannels || channels > 56)
    {
        picture.error = "an unsupported PSD (" + juce::String (depth) + "-bit, colour mode " + juce::String (mode)
                         + ", " + juce::String (channels) + " channels); only 8-bit grey and RGB can be read";
        return picture;
    }

    // If the length itself cannot be read, skip (0) leaves ranOut set, and the test before
    // allocating catches it.
    r.skip (r.read (4));                                    // colour mode data
    const auto resourcesLength = r.read (4);

    // readResolution() walks the section with a Reader of its own, so r still has to skip it
    // afterwards.
    if (r.has (resourcesLength))
        readResolution (data + r.position, resourcesLength, picture);

    r.skip (resourcesLength);
    r.skip (r.read (4));                                    // layers and masks

    // Each row needs its bytes when raw, and at least two bytes for every
    // 128 pixels when run-length encoded: a header that claims more than
    // the file holds is refused before anything is allocated.
    const auto rows = (juce::int64) channels * height;
    // Only looks ahead: readComposite() reads the field again from the same position.
    const bool runLength = r.has (2) && r.data[r.position] == 0 && r.data[r.position + 1] == 1;
    // For a width of 300, (300 + 127) / 128 is 3 runs, so 6 bytes a row besides the 2 in the
    // length table.
    const auto leastData = runLength ? rows * 2 + rows * ((width + 127) / 128) * 2 : rows * width;

    if (r.ranOut || (juce::int64) (size - r.position) < 2 + leastData)
    {
        picture.error = "a damaged PSD (it ends before its picture data does)";
        return picture;
    }

    SxOwned<SxImageRgbaBytes> image (new SxImageRgbaBytes());

    if (! image->allocate ((int) width, (int) height))
    {
        picture.error = "not enough memory for " + juce::String (width) + " x " + juce::String (height) + " pixels";
        return picture;
    }

    picture.error = readComposite (r, channels, colourChannels, *image);

    // The image is handed over only when whole; on an error it is freed and picture carries just
    // the message.
    if (picture.error.isEmpty())
    {
        finishPixels (*image, colourChannels, channels > colourChannels);
        picture.opaque = channels == colourChannels;
        picture.image = std::move (image);
    }

    return picture;
}
