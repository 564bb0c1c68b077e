/*
 * Checks how images become stored bytes and are read back: as zlib data in JUCE's base64 inside a
 * property set, as raw properties, as a tagged chunk in a stream and as swap files. Several read
 * tests build a payload by hand and wrap it with storedZlib and withData, so a mistake shared by
 * writer and reader cannot hide. The swap file tests share the process environment, the registered
 * product names and the cache folder.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include "foundation/ProductNames.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageStoredForms.h"
#include "foundation/SxPropertySet.h"

namespace
{
    using Bytes = std::vector<uint8_t>;

    // A zlib stream made by hand from the format's rules (one stored deflate
    // block), so the readers are tested against something our writer did not make.
    Bytes storedZlib (const Bytes& payload)
    {
        // 0x78 0x01 is the zlib header; the third byte marks a stored block that is also the last
        // one.
        Bytes out { 0x78, 0x01, 0x01 };
        const auto len = (uint16_t) payload.size();
        // The length and then its complement go out low byte first: a payload of 9 bytes gives 09
        // 00 f6 ff. An inflater rejects the block if the two disagree.
        out.push_back ((uint8_t) (len & 0xff));
        out.push_back ((uint8_t) (len >> 8));
        out.push_back ((uint8_t) (~len & 0xff));
        out.push_back ((uint8_t) ((uint16_t) ~len >> 8));
        out.insert (out.end(), payload.begin(), payload.end());

        // Adler-32 over the uncompressed bytes, written high byte first. A payload of the single
        // byte 1 gives a = 2, b = 2 and the checksum 0x00020002.
        uint32_t a = 1, b = 0;
        for (auto byte : payload)
        {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        const uint32_t adler = (b << 16) | a;
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back ((uint8_t) (adler >> shift));
        return out;
    }

    // JUCE's own form, not standard base64: the byte count, a dot, then the characters.
    juce::String base64 (const Bytes& data)
    {
        return juce::MemoryBlock (data.data(), data.size()).toBase64Encoding();
    }

    // Uses JUCE's classes alone, so the writer is checked without the project's readers. The
    // source stream refers to block without copying it, so block must outlive it.
    Bytes inflate (const juce::String& base64Text)
    {
        juce::MemoryBlock block;
        block.fromBase64Encoding (base64Text);
        juce::MemoryInputStream source (block, false);
        juce::GZIPDecompressorInputStream in (source);
        juce::MemoryBlock out;
        in.readIntoMemoryBlock (out);
        return Bytes ((const uint8_t*) out.getData(), (const uint8_t*) out.getData() + out.getSize());
    }

    SxPropertySet withData (const Bytes& zlib)
    {
        SxPropertySet set;
        set.setString ("img_data", base64 (zlib));
        return set;
    }
}

TEST (StoredForms, CompressedPayloadLayout)
{
    SxImageRgbaBytes image (2, 1);
    image.setPixel (0x44332211, 0, 0);
    image.setPixel (0x88776655, 1, 0);

    SxPropertySet set;
    image.writeImageToDictionary (set, "P", false);
    // The compressed form carries its size inside the payload, so no separate width or height
    // property is written.
    EXPECT_EQ (set.getAllProperties().size(), 1);

    // Flag 0, then width 2 and height 1 as 16-bit numbers, low byte first. The pixel 0x44332211 is
    // also stored from its low byte up, as 11 22 33 44.
    const Bytes expected { 0, 2, 0, 1, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88 };
    EXPECT_EQ (inflate (set.getValue ("P_data")), expected);
}

TEST (StoredForms, HandMadePayloadsAreRead)
{
    struct Case { const char* what; Bytes payload; bool alpha; Bytes expected; };
    // The two colour cases differ only in the flag, which turns the pixel's four bytes around. An
    // alpha pixel is one byte, so there is nothing to turn.
    const Case cases[] = {
        { "flag 0", { 0, 1, 0, 1, 0, 0x11, 0x22, 0x33, 0x44 }, false, { 0x11, 0x22, 0x33, 0x44 } },
        { "flag 1 reverses", { 1, 1, 0, 1, 0, 0x11, 0x22, 0x33, 0x44 }, false, { 0x44, 0x33, 0x22, 0x11 } },
        { "single channel ignores flag", { 1, 2, 0, 1, 0, 0x11, 0x22 }, true, { 0x11, 0x22 } },
    };

    for (auto& c : cases)
    {
        auto set = withData (storedZlib (c.payload));

        if (c.alpha)
        {
            std::unique_ptr<SxImageAlphaByte> image (readAlphaImageFromDictionary (set, "img", false));
            ASSERT_NE (image, nullptr) << c.what;
            EXPECT_EQ (Bytes (image->pixels, image->pixels + image->getNumBytes()), c.expected) << c.what;
        }
        else
        {
            std::unique_ptr<SxImageRgbaBytes> image (readImageFromDictionary (set, "img", false));
            ASSERT_NE (image, nullptr) << c.what;
            EXPECT_EQ (Bytes (image->pixels, image->pixels + image->getNumBytes()), c.expected) << c.what;
        }
    }
}

namespace
{
    // The start of a zip bomb: a stated size, then as many zeros as it takes.
    Bytes withZeros (Bytes header, size_t count)
    {
        header.resize (header.size() + count, 0);
        return header;
    }
}

TEST (StoredForms, HostilePayloadsGiveNoImage)
{
    struct Case { const char* what; Bytes payload; };
    // The header takes five bytes. Sizes are signed, so ff ff is a height of -1, while ff 7f is
    // 32767. The 2 by 1 case holds one pixel byte, too few even for the alpha reader, which needs
    // two.
    const Case cases[] = {
        { "empty", {} },
        { "short header", { 0, 1 } },
        { "zero width", { 0, 0, 0, 1, 0 } },
        { "negative height", { 0, 1, 0, 0xff, 0xff, 1, 2, 3, 4 } },
        { "pixels missing", { 0, 2, 0, 1, 0, 1 } },
        { "huge size, no pixels", { 0, 0xff, 0x7f, 0xff, 0x7f, 1, 2, 3, 4 } },
        { "size over the cap, zeros follow", withZeros ({ 0, 0xff, 0x7f, 0xff, 0x7f }, 1 << 20) },
    };

    for (auto& c : cases)
    {
        auto set = withData (storedZlib (c.payload));
        EXPECT_EQ (std::unique_ptr<SxImageRgbaBytes> (readImageFromDictionary (set, "img", false)), nullptr) << c.what;
        EXPECT_EQ (std::unique_ptr<SxImageAlphaByte> (readAlphaImageFromDictionary (set, "img", false)), nullptr) << c.what;
    }

    // The text's own byte count is not trusted either.
    for (const char* text : { "-1.AAAAAAAA", "2000000000.AAAAAAAA" })
    {
        SxPropertySet hostile;
        hostile.setString ("img_data", text);
        EXPECT_EQ (std::unique_ptr<SxImageRgbaBytes> (readImageFromDictionary (hostile, "img", false)), nullptr) << text;
    }

    SxPropertySet garbage;
    garbage.setString ("img_data", "not base64 at all");
    EXPECT_EQ (std::unique_ptr<SxImageRgbaBytes> (readImageFromDictionary (garbage, "img", false)), nullptr);
    EXPECT_EQ (std::unique_ptr<SxImageRgbaBytes> (readImageFromDictionary (SxPropertySet(), "img", false)), nullptr);
}

TEST (StoredForms, RoundTripsBothKinds)
{
    SxImageRgbaBytes rgba (5, 3);
    SxImageAlphaByte alpha (4, 7);
    // Odd steps modulo 256 repeat no value within the 60 and 28 bytes, so a byte that moved shows
    // up in the comparison.
    for (size_t i = 0; i < rgba.getNumBytes(); ++i) rgba.pixels[i] = (uint8_t) (i * 7);
    for (size_t i = 0; i < alpha.getNumBytes(); ++i) alpha.pixels[i] = (uint8_t) (i * 13);

    for (bool raw : { false, true })
    {
        SxPropertySet set;
        rgba.writeImageToDictionary (set, "a", raw);
        alpha.writeImageToDictionary (set, "b", raw);
        EXPECT_EQ (set.containsKey ("a_width"), raw);

        std::unique_ptr<SxImageRgbaBytes> backRgba (readImageFromDictionary (set, "a", raw));
        std::unique_ptr<SxImageAlphaByte> backAlpha (readAlphaImageFromDictionary (set, "b", raw));
        ASSERT_NE (backRgba, nullptr);
        ASSERT_NE (backAlpha, nullptr);
        EXPECT_EQ (backRgba->width, 5);
        EXPECT_EQ (backAlpha->height, 7);
        EXPECT_EQ (std::memcmp (backRgba->pixels, rgba.pixels, rgba.getNumBytes()), 0);
        EXPECT_EQ (std::memcmp (backAlpha->pixels, alpha.pixels, alpha.getNumBytes()), 0);
    }
}

TEST (StoredForms, RawFormWithShortDataGivesNoImage)
{
    SxPropertySet set;
    // 100000 by 100000 is ten thousand million pixels, more than a 32-bit integer can count,
    // against four bytes of data.
    set.setFloat ("r_width", 100000.0f);
    set.setFloat ("r_height", 100000.0f);
    set.setString ("r_data", base64 ({ 1, 2, 3, 4 }));
    EXPECT_EQ (std::unique_ptr<SxImageRgbaBytes> (readImageFromDictionary (set, "r", true)), nullptr);

    // This text can parse as a float NaN, and converting NaN to an integer is undefined in C++, so
    // the reader has to refuse it before that step.
    set.setString ("r_width", "nan");
    EXPECT_EQ (std::unique_ptr<SxImageRgbaBytes> (readImageFromDictionary (set, "r", true)), nullptr);
}

TEST (StoredForms, WritersRefuseSizesBeyondSixteenBits)
{
    // 40000 is above 32767, the highest signed 16-bit value, and would read back as -25536.
    SxImageAlphaByte wide (40000, 1);
    SxPropertySet set;
    wide.writeImageToDictionary (set, "w", false);
    EXPECT_EQ (set.getValue ("w_data"), "");
}

TEST (StoredForms, LegacyChunk)
{
    const Bytes payload { 1, 1, 0, 1, 0, 0x11, 0x22, 0x33, 0x44 };
    const auto zlib = storedZlib (payload);

    // After the tag comes the length of the zlib data as 32 bits, low byte first. This payload
    // makes a 20-byte stream, so the length is 14 00 00 00 in hexadecimal.
    Bytes tagged { 'I', 'M', 'A', 'G' };
    const auto n = (uint32_t) zlib.size();
    for (int i = 0; i < 4; ++i) tagged.push_back ((uint8_t) (n >> (8 * i)));
    tagged.insert (tagged.end(), zlib.begin(), zlib.end());

    // The reader takes the zlib data with or without the tag. The list type is spelled out because
    // only zlib is const, so the pointer types differ and could not be deduced.
    for (const Bytes* data : std::initializer_list<const Bytes*> { &tagged, &zlib })
    {
        juce::MemoryInputStream in (data->data(), data->size(), false);
        std::unique_ptr<SxImageRgbaBytes> image (readImageFromStream (in));
        ASSERT_NE (image, nullptr);
        // The legacy chunk never reverses, whatever its flag byte says.
        EXPECT_EQ (image->getPixel (0, 0), 0x44332211u);
    }

    const Bytes emptyChunk { 'I', 'M', 'A', 'G', 0, 0, 0, 0 };
    const Bytes longChunk { 'I', 'M', 'A', 'G', 0xff, 0xff, 0xff, 0x7f, 0x78 };
    for (const Bytes* data : { &emptyChunk, &longChunk })
    {
        juce::MemoryInputStream in (data->data(), data->size(), false);
        EXPECT_EQ (std::unique_ptr<SxImageRgbaBytes> (readImageFromStream (in)), nullptr);
    }
}

TEST (SwapFiles, WriteAndRead)
{
    SxImageRgbaBytes image (3, 2);
    image.fill (0x01020304);
    ASSERT_TRUE (image.writeSwapFile ("test.tmp"));
    // Two bytes each for width and height, then 24 bytes of pixels: 28 in all.
    EXPECT_EQ (getSwapFile ("test.tmp").getSize(), 4 + 3 * 2 * 4);

    SxImageRgbaBytes back;
    ASSERT_TRUE (back.readSwapFile ("test.tmp", false));
    EXPECT_EQ (back.name, "");
    EXPECT_EQ (back.width, 3);
    EXPECT_EQ (back.getPixel (2, 1), 0x01020304u);
    EXPECT_TRUE (getSwapFile ("test.tmp").exists());

    ASSERT_TRUE (back.readSwapFile ("test.tmp", true));
    EXPECT_FALSE (getSwapFile ("test.tmp").exists());
}

TEST (SwapFiles, LiveInTheRegisteredProductsCacheFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto base = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {}));
    // The checks below need XDG_CACHE_HOME set to a folder under the home folder, so the test
    // stops here otherwise.
    ASSERT_TRUE (base.isAChildOf (home));
    EXPECT_EQ (getSwapFile ("a.tmp"), base.getChildFile ("Lumivale/a.tmp"));

    // Never among the settings; without an absolute XDG_CACHE_HOME, in ~/.cache.
    const juce::String kept = base.getFullPathName();

    for (const char* value : { "", "relative/cache" })
    {
        setenv ("XDG_CACHE_HOME", value, 1);
        EXPECT_EQ (getSwapFile ("a.tmp"), home.getChildFile (".cache/Lumivale/a.tmp")) << value;
    }

    setenv ("XDG_CACHE_HOME", home.getChildFile ("elsewhere").getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (getSwapFile ("a.tmp"), home.getChildFile ("elsewhere/Lumivale/a.tmp"));
    // Put back for the product checks below and for later tests in this process. The checks before
    // it use EXPECT, so a failure there does not skip this line.
    setenv ("XDG_CACHE_HOME", kept.toRawUTF8(), 1);

    struct OtherProduct : ProductNames
    {
        juce::String getProductName() const override { return "Other"; }
    } other;

    // The object lives on the stack, so it has to be unregistered before the test ends; null
    // brings back the default names.
    setProductNames (&other);
    EXPECT_EQ (getSwapFile ("a.tmp"), base.getChildFile ("Other/a.tmp"));
    setProductNames (nullptr);
    EXPECT_EQ (getSwapFile ("a.tmp"), base.getChildFile ("Lumivale/a.tmp"));
}

TEST (SwapFiles, MissingOrDamagedFilesFail)
{
    SxImageRgbaBytes image (2, 2);
    EXPECT_FALSE (image.readSwapFile ("missing.tmp", false));
    // The failed read also drops the pixels the image had before.
    EXPECT_EQ (image.pixels, nullptr);

    // 2 by 2 needs 16 pixel bytes and gets 3; a width of ff ff is -1; 32767 by 32767 comes with a
    // single byte.
    const Bytes truncated { 2, 0, 2, 0, 1, 2, 3 };
    const Bytes negative { 0xff, 0xff, 1, 0, 1, 2, 3, 4 };
    const Bytes huge { 0xff, 0x7f, 0xff, 0x7f, 1 };
    for (const Bytes* data : { &truncated, &negative, &huge })
    {
        getSwapFile ("bad.tmp").replaceWithData (data->data(), data->size());
        SxImageRgbaBytes back;
        EXPECT_FALSE (back.readSwapFile ("bad.tmp", false));
        EXPECT_EQ (back.pixels, nullptr);
    }
}

TEST (SwapFiles, RefusedWriteKeepsTheOldCopy)
{
    SxImageRgbaBytes image (1, 1);
    image.fill (0xaabbccdd);
    ASSERT_TRUE (image.writeSwapFile ("keep.tmp"));

    // Too wide for the signed 16-bit header, so the write must fail without harming the file
    // already there.
    SxImageRgbaBytes tooWide (40000, 1);
    EXPECT_FALSE (tooWide.writeSwapFile ("keep.tmp"));

    SxImageRgbaBytes back;
    ASSERT_TRUE (back.readSwapFile ("keep.tmp", false));
    EXPECT_EQ (back.getPixel (0, 0), 0xaabbccddu);
}
