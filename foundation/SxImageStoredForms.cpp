/*
 * Turns RGBA and alpha images into their stored forms and back: base64 text in a property set, a
 * zlib payload in a project stream, and an uncompressed swap file. Writing to a set goes through
 * writeToDictionary and, unless raw, compressPayload; reading decodes the text to a block and
 * fills a new image through readPayload or makeImageWithBytes. The readers do not detect whether a
 * set holds the raw or the compressed form, so they must be given the raw value the writer used. A
 * new image that cannot be filled is released and null returned.
 */
#include "SxImageStoredForms.h"
#include "AtomicFileWriter.h"
#include "SxText.h"
#include "SxImageRgbaBytes.h"
#include "SxImageAlphaByte.h"
#include "SxPropertySet.h"
#include "foundation/ProductNames.h"
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    constexpr int decompressChunk = 1 << 20;

    // Reads exactly numBytes from the stream, growing the block only as data
    // arrives, so a size from a hostile header costs no more than the data.
    bool readExactly (juce::InputStream& in, juce::MemoryBlock& out, size_t numBytes)
    {
        out.reset();
        size_t got = 0;

        while (got < numBytes)
        {
            const size_t want = juce::jmin (numBytes - got, (size_t) decompressChunk);
            // A stated 2,000,000,000 bytes with only 10 behind it costs little more than one step
            // of 1048576 bytes: the next read gives nothing and the call fails.
            out.ensureSize (got + want, false);
            const int n = in.read (static_cast<char*> (out.getData()) + got, (int) want);

            if (n <= 0)
                return false;

            got += (size_t) n;
        }

        out.setSize (numBytes, false);
        return true;
    }

    // Signed and little-endian, as writeShort() writes it: bytes 0x80 0x02 give 640 and 0xFF 0xFF
    // give -1, so callers must still refuse values below 1.
    bool readInt16 (juce::InputStream& in, int& value)
    {
        uint8_t bytes[2];

        if (in.read (bytes, 2) != 2)
            return false;

        value = (int) (int16_t) juce::ByteOrder::littleEndianShort (bytes);
        return true;
    }

    // Size in bytes of a w x h image, or 0 when it is empty or cannot exist in memory.
    size_t checkedSize (double w, double h, int bytesPerPixel)
    {
        // Written as a negated test so that NaN, which fails both comparisons, is refused too. The
        // upper bounds keep readRaw's casts to int in range.
        if (! (w >= 1.0 && h >= 1.0) || w > (double) std::numeric_limits<int32_t>::max()
             || h > (double) std::numeric_limits<int32_t>::max())
            return 0;

        // Multiplied as doubles, where the product cannot wrap: two sides of 2147483647 at 4 bytes
        // come to about 1.8e19 and are refused. floor() agrees with readRaw's casts, so 2.9 counts
        // as 2 in both.
        const double bytes = std::floor (w) * std::floor (h) * bytesPerPixel;
        return bytes > (double) (std::numeric_limits<size_t>::max() / 2) ? 0 : (size_t) bytes;
    }

    // Reads a payload's header and inflates its pixels straight into a new
    // image. The stated size is checked against the cap before anything is
    // inflated or allocated, and the stream must fill every pixel byte;
    // otherwise null. reversed tells the flag byte's order.
    template <class Image>
    Image* readPayload (juce::InputStream& compressed, int bytesPerPixel, bool& reversed)
    {
        juce::GZIPDecompressorInputStream in (&compressed, false, juce::GZIPDecompressorInputStream::zlibFormat);

        uint8_t flag = 0;
        int width = 0, height = 0;

        // The fields are read in the order compressPayload writes them. 15000 x 10000 is exactly
        // the cap and passes; 20000 x 8000 is 160000000 pixels and is refused before an image
        // exists.
        if (in.read (&flag, 1) != 1 || ! readInt16 (in, width) || ! readInt16 (in, height) || width <= 0 || height <= 0
             || (int64_t) width * height > storedforms::maxStoredPixels)
            return nullptr;

        reversed = flag != 0;
        auto* image = new Image (width, height);
        const size_t numBytes = (size_t) width * (size_t) height * (size_t) bytesPerPixel;

        // Success returns from inside the loop, so every other way out is a failure: no pixel
        // memory, or a stream that ended early. Both sides are at least 1 here, so there is a byte
        // to read.
        for (size_t got = 0; image->pixels != nullptr && got < numBytes;)
        {
            const int n = in.read (image->pixels + got, (int) juce::jmin (numBytes - got, (size_t) decompressChunk));

            if (n <= 0)
                break;

            got += (size_t) n;

            if (got == numBytes)
                return image;
        }

        image->release();
        return nullptr;
    }

    bool decodeBase64 (const juce::String& text, juce::MemoryBlock& block)
    {
        return text.isNotEmpty() && decodeUntrustedBase64 (text, block);
    }

    // A new image of the size holding the bytes, or null when it cannot be made.
    template <class Image>
    Image* makeImageWithBytes (int width, int height, const void* bytes, size_t numBytes)
    {
        auto* image = new Image (width, height);
        if (image->pixels == nullptr)
        {
            image->release();
            return nullptr;
        }

        std::memcpy (image->pixels, bytes, numBytes);
        return image;
    }

    template <class Image>
    Image* readCompressed (const juce::String& storedText, int bytesPerPixel)
    {
        juce::MemoryBlock block;
        if (! decodeBase64 (storedText, block))
            return nullptr;

        juce::MemoryInputStream source (block, false);
        bool reversed = false;
        auto* image = readPayload<Image> (source, bytesPerPixel, reversed);

        // A set flag means each pixel's four bytes are stored back to front: 4 3 2 1 becomes 1 2 3
        // 4. One-byte pixels have no order to undo.
        if (image != nullptr && reversed && bytesPerPixel == 4)
        {
            const size_t numBytes = image->getNumBytes();

            for (size_t i = 0; i < numBytes; i += 4)
            {
                std::swap (image->pixels[i], image->pixels[i + 3]);
                std::swap (image->pixels[i + 1], image->pixels[i + 2]);
            }
        }

        return image;
    }

    template <class Image>
    Image* readRaw (const SxPropertySet& set, const juce::String& prefix, int bytesPerPixel)
    {
        const double w = set.getDoubleValue (prefix + "_width", 0.0);
        const double h = set.getDoubleValue (prefix + "_height", 0.0);
        const size_t numBytes = checkedSize (w, h, bytesPerPixel);

        juce::MemoryBlock block;
        // A block longer than the size needs is accepted and its tail ignored; a shorter one is
        // refused, since makeImageWithBytes copies numBytes without checking. 3 x 2 at 4 bytes
        // needs 24.
        if (numBytes == 0 || ! decodeBase64 (set.getValue (prefix + "_data"), block) || block.getSize() < numBytes)
            return nullptr;

        return makeImageWithBytes<Image> ((int) w, (int) h, block.getData(), numBytes);
    }

    void writeToDictionary (SxPropertySet& set, const juce::String& prefix, bool raw,
                            const uint8_t* pixels, int width, int height, int bytesPerPixel)
    {
        const size_t numBytes = pixels != nullptr ? (size_t) juce::jmax (0, width) * (size_t) juce::jmax (0, height) * (size_t) bytesPerPixel : 0;

        if (raw)
        {
            set.setFloat (prefix + "_width", (float) width);
            set.setFloat (prefix + "_height", (float) height);
            set.setString (prefix + "_data", juce::MemoryBlock (pixels, numBytes).toBase64Encoding());
            return;
        }

        // An image too large for the 16-bit fields is refused, not stored truncated.
        const auto payload = storedforms::compressPayload (pixels, width, height, bytesPerPixel);
        // An empty string replaces any earlier data under the key, and the readers take it as no
        // image.
        set.setString (prefix + "_data", payload.isEmpty() ? juce::String() : payload.toBase64Encoding());
    }
}

juce::MemoryBlock storedforms::compressPayload (const void* pixels, int width, int height, int bytesPerPixel)
{
    if (width < 0 || height < 0 || width > maxStoredSide || height > maxStoredSide)
        return {};

    const size_t numBytes = pixels != nullptr ? (size_t) width * (size_t) height * (size_t) bytesPerPixel : 0;

    juce::MemoryOutputStream memory (256);
    {
        // zip ends with this scope, before memory is read, so nothing is still held in the
        // compressor.
        juce::GZIPCompressorOutputStream zip (memory, 9); // zlib format, window 15
        // Five header bytes: the flag, then two little-endian shorts. A 2 x 3 image at 4 bytes a
        // pixel makes 5 + 24 = 29 bytes before compression.
        bool ok = zip.writeByte (0) && zip.writeShort ((short) width) && zip.writeShort ((short) height);

        if (ok && numBytes > 0)
            zip.write (pixels, numBytes);

        zip.flush();
    }

    return memory.getMemoryBlock();
}

void SxImageRgbaBytes::writeImageToDictionary (SxPropertySet& set, const juce::String& prefix, bool raw)
{
    writeToDictionary (set, prefix, raw, pixels, width, height, 4);
}

void SxImageAlphaByte::writeImageToDictionary (SxPropertySet& set, const juce::String& prefix, bool raw)
{
    writeToDictionary (set, prefix, raw, pixels, width, height, 1);
}

SxImageRgbaBytes* readImageFromDictionary (const SxPropertySet& set, const juce::String& prefix, bool raw)
{
    return raw ? readRaw<SxImageRgbaBytes> (set, prefix, 4) : readCompressed<SxImageRgbaBytes> (set.getValue (prefix + "_data"), 4);
}

SxImageAlphaByte* readAlphaImageFromDictionary (const SxPropertySet& set, const juce::String& prefix, bool raw)
{
    return raw ? readRaw<SxImageAlphaByte> (set, prefix, 1) : readCompressed<SxImageAlphaByte> (set.getValue (prefix + "_data"), 1);
}

SxImageRgbaBytes* readImageFromStoredText (const juce::String& storedText)
{
    return readCompressed<SxImageRgbaBytes> (storedText, 4);
}

SxImageAlphaByte* readAlphaImageFromStoredText (const juce::String& storedText)
{
    return readCompressed<SxImageAlphaByte> (storedText, 1);
}

SxImageRgbaBytes* readImageFromStream (juce::InputStream& stream)
{
    // Reading the tag uses up four bytes that the oldest form needs as the start of its zlib data,
    // so the stream must be able to seek back here.
    const auto start = stream.getPosition();
    const int tag = stream.readInt();
    bool reversed = false;

    // The legacy chunk never reversed its pixels, whatever its flag says.
    if (tag == (int) juce::ByteOrder::littleEndianInt ("IMAG"))
    {
        const int length = stream.readInt();
        juce::MemoryBlock data;

        // The whole chunk is taken before it is inflated, so a good length leaves the stream just
        // past the chunk even when the payload is refused.
        if (length <= 0 || ! readExactly (stream, data, (size_t) length))
            return nullptr;

        juce::MemoryInputStream copy (data, false);
        return readPayload<SxImageRgbaBytes> (copy, 4, reversed);
    }

    stream.setPosition (start);
    return readPayload<SxImageRgbaBytes> (stream, 4, reversed);
}

juce::File getSwapFile (const juce::String& fileName)
{
    const auto product = getProductNames().getProductName();

    // A swap file is a cache, not a setting: $XDG_CACHE_HOME when it is an
    // absolute path (the XDG rule), else ~/.cache.
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    const auto cache = juce::File::isAbsolutePath (fromEnvironment)
                           ? juce::File (fromEnvironment)
                           : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");

    // Characters not allowed in a file name are dropped, so "a/b" becomes "ab" and adds no folder
    // level. Only the path is built; writeSwapFile creates the folders.
    return cache.getChildFile (product).getChildFile (juce::File::createLegalFileName (fileName));
}

bool SxImageRgbaBytes::writeSwapFile (const juce::String& fileName) const
{
    if (width <= 0 || height <= 0 || pixels == nullptr
         || width > storedforms::maxStoredSide || height > storedforms::maxStoredSide)
        return false;

    const auto target = getSwapFile (fileName);
    if (! target.getParentDirectory().createDirectory())
        return false;

    // A failed write must leave the previous copy intact.
    return AtomicFileWriter::write (target, [this] (juce::OutputStream& out)
    {
        // Two shorts, then the pixels as they are in memory: 10 x 10 takes 4 + 400 bytes. The
        // chain stops at the first write that fails.
        return out.writeShort ((short) width) && out.writeShort ((short) height) && out.write (pixels, getNumBytes());
    }).isEmpty();
}

bool SxImageRgbaBytes::readSwapFile (const juce::String& fileName, bool deleteAfterwards)
{
    // The old pixels and name go first, so a failure leaves an empty image and not the previous
    // one.
    freePixels();
    name = {};

    const auto file = getSwapFile (fileName);
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    int w = 0, h = 0;
    if (! readInt16 (in, w) || w <= 0 || ! readInt16 (in, h) || h <= 0)
        return false;

    const size_t numBytes = (size_t) w * (size_t) h * 4;
    // The header's size is held against what the file still has before memory is taken; extra
    // bytes at the end are tolerated.
    if ((size_t) in.getNumBytesRemaining() < numBytes || ! allocate (w, h))
        return false;

    for (size_t got = 0; got < numBytes;)
    {
        const int n = in.read (pixels + got, (int) juce::jmin (numBytes - got, (size_t) decompressChunk));

        if (n <= 0)
        {
            freePixels();
            return false;
        }

        got += (size_t) n;
    }

    // Reached only after a complete read, so a failed one keeps the file.
    if (deleteAfterwards)
        file.deleteFile();

    return true;
}
