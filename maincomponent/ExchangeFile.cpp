/*
 * Reads and writes a binary stream of little-endian 32-bit integers, length-prefixed texts and raw
 * blocks. A successful open sets the good flag, and a failed read, skip or write clears it until
 * the next successful open. A caller can therefore run a series of operations and test isGood once
 * at the end. Reads are bounded by the length measured in open.
 */
#include "ExchangeFile.h"
#include <sys/stat.h>
#include <unistd.h>

ExchangeFile::~ExchangeFile()
{
    close();
}

bool ExchangeFile::open (const juce::String& path, const char* mode)
{
    close();
    handle = std::fopen (path.toRawUTF8(), mode);

    if (handle == nullptr)
        return false;

    // Only a regular file is an exchange file, never a folder or a device.
    struct stat info {};

    // Asks about the open descriptor rather than the path, so the answer is about the very file
    // that was opened.
    if (fstat (fileno (handle), &info) != 0 || ! S_ISREG (info.st_mode))
    {
        close();
        return false;
    }

    good = true;
    length = 0;

    if (std::fseek (handle, 0, SEEK_END) == 0)
        length = (juce::int64) std::ftell (handle);

    std::fseek (handle, 0, SEEK_SET);
    return true;
}

bool ExchangeFile::openForWriting (int descriptor)
{
    close();
    // fclose also closes the stream's descriptor, so the stream gets a duplicate and the caller's
    // own stays open.
    const int copy = ::dup (descriptor);
    handle = copy >= 0 ? ::fdopen (copy, "wb") : nullptr;

    if (handle == nullptr)
    {
        // fdopen takes over the descriptor only when it succeeds; otherwise the copy must be
        // closed here.
        if (copy >= 0)
            ::close (copy);

        return false;
    }

    good = true;
    // With length 0, getBytesLeft is 0, so a stream opened this way refuses reads.
    length = 0;
    return true;
}

bool ExchangeFile::close()
{
    if (handle == nullptr)
        return true;

    // fclose flushes the buffer, so a full disk may show only here. The result also carries any
    // earlier failure.
    const bool closed = std::fclose (handle) == 0;
    handle = nullptr;
    return closed && good;
}

juce::int64 ExchangeFile::getBytesLeft() const
{
    if (handle == nullptr)
        return 0;

    const auto position = (juce::int64) std::ftell (handle);
    return position < 0 ? 0 : juce::jmax ((juce::int64) 0, length - position);
}

bool ExchangeFile::readBlock (void* buffer, juce::int64 numBytes)
{
    // Refused before anything is read, so the buffer and the position stay as they were.
    if (! good || handle == nullptr || numBytes < 0 || numBytes > getBytesLeft())
        return good = false;

    if (numBytes > 0 && std::fread (buffer, 1, (size_t) numBytes, handle) != (size_t) numBytes)
        return good = false;

    return true;
}

bool ExchangeFile::skip (juce::int64 numBytes)
{
    if (! good || handle == nullptr || numBytes < 0 || numBytes > getBytesLeft())
        return good = false;

    // fseek can move past the end without an error, hence the bounds check above.
    return good = std::fseek (handle, (long) numBytes, SEEK_CUR) == 0;
}

int32_t ExchangeFile::readInteger()
{
    uint8_t bytes[4] = {};

    if (! readBlock (bytes, 4))
        return 0;

    // The bytes 2C 01 00 00 give 44 + 256 = 300, and four FF bytes give -1.
    return (int32_t) ((uint32_t) bytes[0] | ((uint32_t) bytes[1] << 8) | ((uint32_t) bytes[2] << 16) | ((uint32_t) bytes[3] << 24));
}

juce::String ExchangeFile::readText (int32_t* statedLength)
{
    const auto numBytes = readInteger();

    if (statedLength != nullptr)
        *statedLength = numBytes;

    // Checked before allocating, so a damaged length cannot request a huge buffer.
    if (! good || numBytes < 0 || numBytes > getBytesLeft())
    {
        good = false;
        return {};
    }

    juce::HeapBlock<char> text ((size_t) numBytes + 1, true);

    if (! readBlock (text.get(), numBytes))
        return {};

    return juce::String::fromUTF8 (text.get(), (int) strnlen (text.get(), (size_t) numBytes));
}

bool ExchangeFile::readHeader (ExchangeHeader& header, std::array<int32_t, 14>* stated)
{
    std::array<int32_t, 14> values;

    // After a short read the remaining values are 0, and one test covers all 14; header and stated
    // are then left untouched.
    for (auto& value : values)
        value = readInteger();

    if (! good)
        return false;

    if (stated != nullptr)
        *stated = values;

    // Narrowing keeps the low bits, so 65537 becomes 1 in a 16-bit field.
    header.lastPlane    = (int16_t) values[0];
    header.firstPlane   = (int16_t) values[1];
    header.left         = (int16_t) values[2];
    header.top          = (int16_t) values[3];
    header.right        = (int16_t) values[4];
    header.bottom       = (int16_t) values[5];
    header.imageMode    = (int16_t) values[6];
    header.rowBytes     = values[7];
    header.hasMask      = (uint8_t) values[8];
    header.maskLeft     = (int16_t) values[9];
    header.maskTop      = (int16_t) values[10];
    header.maskRight    = (int16_t) values[11];
    header.maskBottom   = (int16_t) values[12];
    header.maskRowBytes = values[13];
    return true;
}

bool ExchangeFile::writeRaw (const void* bytes, size_t numBytes)
{
    if (handle == nullptr)
        return good = false;

    if (numBytes > 0 && std::fwrite (bytes, 1, numBytes, handle) != numBytes)
        good = false;

    return good;
}

bool ExchangeFile::writeInteger (int32_t value)
{
    const auto bits = (uint32_t) value;
    const uint8_t bytes[4] = { (uint8_t) bits, (uint8_t) (bits >> 8), (uint8_t) (bits >> 16), (uint8_t) (bits >> 24) };
    return writeRaw (bytes, 4);
}

bool ExchangeFile::writeText (const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    const auto numBytes = strlen (utf8);
    // The zero byte is counted: "abc" is written as 4 and four bytes, an empty text as 1 and one
    // byte.
    return writeInteger ((int32_t) numBytes + 1) && writeRaw (utf8, numBytes + 1);
}

bool ExchangeFile::writeBlock (const void* bytes, juce::int64 numBytes)
{
    return writeInteger ((int32_t) numBytes) && writeRaw (bytes, (size_t) numBytes);
}
