#pragma once

#include "ExchangeHeader.h"
#include <juce_core/juce_core.h>
#include <array>
#include <cstdio>

// One host exchange file, a buffered stdio stream opened "r+b" (an existing
// file) or "w+b" (created or truncated). Integers are 32-bit signed
// little-endian. The files come from another program: every read is checked
// against the bytes left in the file, and a read that would run past them
// fails, leaving the handle failed; later reads then give nothing.
class ExchangeFile
{
public:
    ExchangeFile() = default;
    ~ExchangeFile();

    bool open (const juce::String& path, const char* mode);
    // Writes through a copy of the descriptor of a file just made.
    bool openForWriting (int descriptor);
    bool isOpen() const noexcept     { return handle != nullptr; }
    // Closes the stream; false when buffered writes could not be completed.
    bool close();

    // False once a read ran short or a write failed.
    bool isGood() const noexcept     { return good; }
    juce::int64 getBytesLeft() const;

    int32_t readInteger();
    // An integer n, then n bytes; the text runs to the first zero byte.
    // statedLength, when given, receives n (0 when not even n could be read).
    juce::String readText (int32_t* statedLength = nullptr);
    bool readBlock (void* buffer, juce::int64 numBytes);
    bool skip (juce::int64 numBytes);
    // The 14 integers of the header in the order the plug-in writes them;
    // stated, when given, receives them whole, before each is kept at its width.
    bool readHeader (ExchangeHeader& header, std::array<int32_t, 14>* stated = nullptr);

    bool writeInteger (int32_t value);
    // (length + 1), the text's bytes, a zero byte.
    bool writeText (const juce::String& text);
    // The count, then the bytes.
    bool writeBlock (const void* bytes, juce::int64 numBytes);
    bool writeRaw (const void* bytes, size_t numBytes);

private:
    std::FILE* handle = nullptr;
    juce::int64 length = 0;
    bool good = false;

    JUCE_DECLARE_NON_COPYABLE (ExchangeFile)
};
