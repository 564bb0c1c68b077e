/*
 * Turns bytes from files and downloads into strings of well-formed UTF-8, and decodes counted
 * base-64 text once its count has been checked. A file goes through a size-limited read into a
 * block, loses a leading byte-order mark, and then has its bytes checked. That check looks at one
 * sequence at a time and builds a second buffer only when something has to be replaced. No state
 * is kept between calls.
 */
#include "SxText.h"
#include "foundation/UntrustedFileInputStream.h"
#include <cstring>

namespace
{
    // Length of the valid UTF-8 sequence at p (at most n bytes), or 0.
    size_t validSequenceLength (const uint8_t* p, size_t n)
    {
        const uint8_t c = p[0];

        if (c < 0x80)
            return 1;

        size_t len;
        uint32_t cp;
        if ((c & 0xe0) == 0xc0)      { len = 2; cp = c & 0x1f; }
        else if ((c & 0xf0) == 0xe0) { len = 3; cp = c & 0x0f; }
        else if ((c & 0xf8) == 0xf0) { len = 4; cp = c & 0x07; }
        else return 0;

        // A sequence cut off by the end of the data is refused before its missing bytes are read.
        if (len > n)
            return 0;

        for (size_t i = 1; i < len; ++i)
        {
            if ((p[i] & 0xc0) != 0x80)
                return 0;
            cp = (cp << 6) | (p[i] & 0x3f);
        }

        // Refuses a value written with more bytes than it needs: C0 80 decodes to 0, below the
        // 0x80 at which two-byte sequences start.
        static constexpr uint32_t minimum[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (cp < minimum[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return 0;

        return len;
    }
}

juce::String stringFromUntrustedUTF8 (const char* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    const auto* bytes = reinterpret_cast<const uint8_t*> (data);

    if (const void* zero = std::memchr (bytes, 0, numBytes))
        numBytes = (size_t) (static_cast<const uint8_t*> (zero) - bytes);

    size_t i = 0;
    while (i < numBytes)
    {
        const size_t len = validSequenceLength (bytes + i, numBytes - i);
        if (len == 0)
            break;
        i += len;
    }

    if (i == numBytes)
        return juce::String::fromUTF8 (data, (int) numBytes);

    juce::MemoryOutputStream out (numBytes + 16);
    out.write (bytes, i);

    while (i < numBytes)
    {
        const size_t len = validSequenceLength (bytes + i, numBytes - i);

        if (len == 0)
        {
            out.write ("\xef\xbf\xbd", 3);
            // Just one byte is given up, so scanning can resume inside a broken sequence: E2 82 41
            // gives two U+FFFD and then A.
            ++i;
        }
        else
        {
            out.write (bytes + i, len);
            i += len;
        }
    }

    return juce::String::fromUTF8 (static_cast<const char*> (out.getData()), (int) out.getDataSize());
}

juce::String stringFromUntrustedUTF8 (const juce::MemoryBlock& block)
{
    return stringFromUntrustedUTF8 (static_cast<const char*> (block.getData()), block.getSize());
}

juce::String loadUntrustedTextFile (const juce::File& file, juce::int64 maxBytes, juce::String* problem)
{
    juce::MemoryBlock block;
    const auto refusal = UntrustedFileInputStream::readWhole (file, maxBytes, block);

    if (problem != nullptr)
        *problem = refusal;

    if (refusal.isNotEmpty())
        return {};

    // A byte-order mark is not part of the text.
    const auto* p = static_cast<const uint8_t*> (block.getData());
    if (block.getSize() >= 3 && p[0] == 0xef && p[1] == 0xbb && p[2] == 0xbf)
        return stringFromUntrustedUTF8 (static_cast<const char*> (block.getData()) + 3, block.getSize() - 3);

    return stringFromUntrustedUTF8 (block);
}

bool decodeUntrustedBase64 (const juce::String& text, juce::MemoryBlock& block)
{
    const int dot = text.indexOfChar ('.');

    // At most ten digits: every count JUCE writes fits.
    if (dot <= 0 || dot > 10)
        return false;

    const auto count = text.substring (0, dot);

    if (! count.containsOnly ("0123456789"))
        return false;

    // Six bits per character; the writer uses just enough characters.
    const int64_t declared = count.getLargeIntValue();
    const int64_t characters = text.length() - dot - 1;

    // A count of 3 needs 24 bits, which four characters fill; a count of 4 with five characters
    // wants 32 bits out of 30 and is refused.
    if (declared * 8 > characters * 6)
        return false;

    return block.fromBase64Encoding (text);
}
