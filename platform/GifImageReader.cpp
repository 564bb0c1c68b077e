#include "GifImageReader.h"
#include <cstring>
#include <vector>

namespace
{
    int little16 (const uint8_t* p) { return p[0] | p[1] << 8; }

    struct Frame
    {
        int width = 0, height = 0;
        bool interlaced = false;
        const uint8_t* palette = nullptr;
        int colours = 0;
        int transparent = -1;
        int minimumCodeSize = 0;
        std::vector<uint8_t> codes;     // the frame's data blocks joined
    };

    // Sub-blocks from position on, each a length byte and that many bytes,
    // ended by an empty one. Appends them to out when given (as much as
    // there is of a block cut short); answers the position after the end,
    // or 0 when the file ends first.
    size_t readBlocks (const uint8_t* data, size_t size, size_t position, std::vector<uint8_t>* out)
    {
        while (position < size)
        {
            const size_t length = data[position++];

            if (length == 0)
                return position;

            if (length > size - position)
            {
                if (out != nullptr)
                    out->insert (out->end(), data + position, data + size);

                return 0;
            }

            if (out != nullptr)
                out->insert (out->end(), data + position, data + position + length);

            position += length;
        }

        return 0;
    }

    // Finds the first frame; empty on success, otherwise why not.
    juce::String findFirstFrame (const uint8_t* data, size_t size, const PictureLimits& limits, Frame& frame)
    {
        if (size < 13)
            return "a damaged GIF (its header ends early)";

        size_t position = 13;

        if ((data[10] & 0x80) != 0)
        {
            frame.colours = 2 << (data[10] & 7);
            frame.palette = data + position;
            position += (size_t) frame.colours * 3;
        }

        while (position < size)
        {
            const uint8_t kind = data[position++];

            if (kind == 0x3b)
                break;

            if (kind == 0x21)
            {
                if (position >= size)
                    break;

                const uint8_t label = data[position++];

                // Graphic control: its flags say whether one colour is transparent.
                if (label == 0xf9 && position + 5 < size && data[position] >= 4 && (data[position + 1] & 1) != 0)
                    frame.transparent = data[position + 4];

                if ((position = readBlocks (data, size, position, nullptr)) == 0)
                    break;

                continue;
            }

            if (kind != 0x2c || position + 9 > size)
                break;

            frame.width = little16 (data + position + 4);
            frame.height = little16 (data + position + 6);
            const uint8_t flags = data[position + 8];
            position += 9;

            // The frame's colour indices are decoded whole, a byte each.
            const auto sizeProblem = limits.checkDecode (frame.width, frame.height, (juce::int64) frame.width * frame.height);

            if (sizeProblem.isNotEmpty())
                return sizeProblem;

            frame.interlaced = (flags & 0x40) != 0;

            if ((flags & 0x80) != 0)
            {
                frame.colours = 2 << (flags & 7);
                frame.palette = data + position;
                position += (size_t) frame.colours * 3;
            }

            if (position >= size || (frame.palette != nullptr && frame.palette + frame.colours * 3 > data + size))
                return "a damaged GIF (it ends in its colour table)";

            frame.minimumCodeSize = data[position++];

            if (frame.minimumCodeSize < 1 || frame.minimumCodeSize > 11)
                return "a damaged GIF (code size " + juce::String (frame.minimumCodeSize) + ")";

            // A frame whose data is cut short keeps what it has.
            readBlocks (data, size, position, &frame.codes);
            return {};
        }

        return "a damaged GIF (no picture in it)";
    }

    // LZW codes into colour indices, as many as the frame holds at most.
    // Stops at the end code, at the end of the data or at a code that
    // cannot be there.
    std::vector<uint8_t> decompress (const Frame& frame)
    {
        const size_t wanted = (size_t) frame.width * (size_t) frame.height;
        std::vector<uint8_t> indices;
        indices.reserve (std::min (wanted, frame.codes.size() * 8 + 64));

        const int clear = 1 << frame.minimumCodeSize, end = clear + 1;
        std::vector<uint16_t> prefix (4096);
        std::vector<uint8_t> suffix (4096), stack (4097);
        int codeSize = frame.minimumCodeSize + 1, next = clear + 2, previous = -1;
        uint8_t first = 0;
        uint32_t bits = 0;
        int count = 0;
        size_t position = 0;

        for (int i = 0; i < clear; ++i)
            suffix[(size_t) i] = (uint8_t) i;

        while (indices.size() < wanted)
        {
            while (count < codeSize && position < frame.codes.size())
            {
                bits |= (uint32_t) frame.codes[position++] << count;
                count += 8;
            }

            if (count < codeSize)
                break;

            const int code = (int) (bits & ((1u << codeSize) - 1));
            bits >>= codeSize;
            count -= codeSize;

            if (code == clear)
            {
                codeSize = frame.minimumCodeSize + 1;
                next = clear + 2;
                previous = -1;
                continue;
            }

            if (code == end || code > next || (previous < 0 && code >= clear))
                break;

            // Walk the string back to its first byte; the code just being made
            // is the previous string and its own first byte.
            size_t depth = 0;
            int walk = code;

            if (code == next)
            {
                stack[depth++] = first;
                walk = previous;
            }

            while (walk >= clear && depth < stack.size() - 1)
            {
                stack[depth++] = suffix[(size_t) walk];
                walk = prefix[(size_t) walk];
            }

            stack[depth++] = (uint8_t) walk;
            first = (uint8_t) walk;

            while (depth > 0 && indices.size() < wanted)
                indices.push_back (stack[--depth]);

            if (previous >= 0 && next < 4096)
            {
                prefix[(size_t) next] = (uint16_t) previous;
                suffix[(size_t) next] = first;
                ++next;

                if (next == (1 << codeSize) && codeSize < 12)
                    ++codeSize;
            }

            previous = code;
        }

        return indices;
    }

    // Which stored row the n-th decoded row is.
    int rowOf (int n, int height, bool interlaced)
    {
        if (! interlaced)
            return n;

        const int starts[] = { 0, 4, 2, 1 }, steps[] = { 8, 8, 4, 2 };

        for (int pass = 0; pass < 4; ++pass)
        {
            const int rows = (height - starts[pass] + steps[pass] - 1) / steps[pass];

            if (n < rows)
                return starts[pass] + n * steps[pass];

            n -= std::max (0, rows);
        }

        return height - 1;
    }
}

bool GifImageReader::matchesSignature (const uint8_t* data, size_t size) const
{
    return size >= 6 && (std::memcmp (data, "GIF87a", 6) == 0 || std::memcmp (data, "GIF89a", 6) == 0);
}

DecodedPicture GifImageReader::decode (const uint8_t* data, size_t size, const PictureLimits& limits) const
{
    DecodedPicture picture;
    Frame frame;
    picture.error = findFirstFrame (data, size, limits, frame);

    if (picture.error.isNotEmpty())
        return picture;

    // LZW's codes are at most 12 bits, and each table entry is one pixel
    // longer than an earlier one, so a code stands for fewer than 4096
    // pixels: a byte holds at most 8 x 4096 / 12. Data shorter than that
    // share of the frame cannot be whole, and is refused before its pixels
    // are allocated.
    const auto framePixels = (juce::int64) frame.width * frame.height;

    if ((juce::int64) frame.codes.size() * 8 * 4096 < framePixels * 12)
    {
        picture.truncated = true;
        picture.error = "its data ends long before its picture does (" + juce::String ((juce::int64) frame.codes.size())
                         + " bytes for " + juce::String (frame.width) + " x " + juce::String (frame.height) + " pixels)";
        return picture;
    }

    const auto indices = decompress (frame);

    if (indices.empty())
    {
        picture.error = "a damaged GIF (no picture data)";
        return picture;
    }

    SxOwned<SxImageRgbaBytes> image (new SxImageRgbaBytes());

    if (! image->allocate (frame.width, frame.height))
    {
        picture.error = "not enough memory for " + juce::String (frame.width) + " x " + juce::String (frame.height) + " pixels";
        return picture;
    }

    image->clear();

    for (size_t i = 0; i < indices.size(); ++i)
    {
        const int x = (int) (i % (size_t) frame.width);
        const int y = rowOf ((int) (i / (size_t) frame.width), frame.height, frame.interlaced);
        uint8_t* out = image->getRow (y) + x * 4;
        const int index = indices[i];

        if (index == frame.transparent)
            continue;

        // No table, or an index past it: grey by the index, as a black and white GIF.
        const bool known = frame.palette != nullptr && index < frame.colours;
        out[0] = 255;
        out[1] = known ? frame.palette[index * 3] : (uint8_t) index;
        out[2] = known ? frame.palette[index * 3 + 1] : (uint8_t) index;
        out[3] = known ? frame.palette[index * 3 + 2] : (uint8_t) index;
    }

    picture.truncated = indices.size() < (size_t) frame.width * (size_t) frame.height;
    picture.image = std::move (image);
    return picture;
}
