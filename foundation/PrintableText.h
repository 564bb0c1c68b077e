#pragma once

#include <string>

// Text from outside made fit for one line of a message: control characters
// (C1 ones and the bidirectional marks, embeddings, overrides and isolates
// included), the backslash and every byte that is not part of a
// well-formed, shortest UTF-8 sequence are shown as \xNN; everything else
// passes as it is. Plain C++: the install helper uses it too.
namespace PrintableText
{
    // The length of the well-formed UTF-8 sequence at text[i], or 0 when
    // there is none: after the lead byte, the second byte's range shuts out
    // overlong forms (E0, F0), surrogates (ED) and codes past U+10FFFF (F4).
    inline size_t validSequenceLength (const std::string& text, size_t i)
    {
        const auto at = [&text] (size_t k) { return (unsigned char) text[k]; };
        const auto lead = at (i);
        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
            length = 3;
        else if (lead >= 0xf0 && lead <= 0xf4)
            length = 4;

        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
        else if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;

        if (length == 0 || i + length > text.size() || at (i + 1) < low || at (i + 1) > high)
            return 0;

        for (size_t k = 2; k < length; ++k)
            if ((at (i + k) & 0xc0) != 0x80)
                return 0;

        return length;
    }

    // U+061C, U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069, of the
    // well-formed sequence of this length at text[i]: each turns the order
    // of the text after it on the screen.
    inline bool isBidirectionalControl (const std::string& text, size_t i, size_t length)
    {
        const auto at = [&text, i] (size_t k) { return (unsigned char) text[i + k]; };

        if (length == 2)
            return at (0) == 0xd8 && at (1) == 0x9c;

        if (length != 3 || at (0) != 0xe2)
            return false;

        return (at (1) == 0x80 && (at (2) == 0x8e || at (2) == 0x8f || (at (2) >= 0xaa && at (2) <= 0xae)))
            || (at (1) == 0x81 && at (2) >= 0xa6 && at (2) <= 0xa9);
    }

    inline std::string of (const std::string& text)
    {
        static const char* digits = "0123456789abcdef";
        std::string result;

        const auto escape = [&] (unsigned char byte)
        {
            result += "\\x";
            result.push_back (digits[byte >> 4]);
            result.push_back (digits[byte & 15]);
        };

        for (size_t i = 0; i < text.size();)
        {
            const auto byte = (unsigned char) text[i];

            if (byte < 0x80)
            {
                if (byte < 0x20 || byte == 0x7f || byte == '\\')
                    escape (byte);
                else
                    result.push_back ((char) byte);

                ++i;
                continue;
            }

            // C2 80 to C2 9F are the C1 controls (U+0080 to U+009F).
            const size_t length = validSequenceLength (text, i);

            if (length == 0 || (length == 2 && byte == 0xc2 && (unsigned char) text[i + 1] < 0xa0))
            {
                escape (byte);
                ++i;
                continue;
            }

            if (isBidirectionalControl (text, i, length))
            {
                for (size_t k = 0; k < length; ++k)
                    escape ((unsigned char) text[i + k]);

                i += length;
                continue;
            }

            result.append (text, i, length);
            i += length;
        }

        return result;
    }
}
