/*
 * Writes projects to disk and reads them back, then feeds the reader damaged data and the writer
 * targets it cannot use. Small helpers build a patterned photo and raw byte blocks, so a test can
 * assemble a file piece by piece and read it from memory. The older form is put together by hand,
 * since the writer produces the "VER2" form. Tests that touch the disk share one scratch folder,
 * made before each test and deleted after it.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "foundation/SxImageStoredForms.h"
#include "maincomponent/ProjectFile.h"

namespace
{
    SxOwned<SxImageRgbaBytes> makePhoto (int width, int height)
    {
        SxOwned<SxImageRgbaBytes> photo (new SxImageRgbaBytes (width, height));

        // Each channel follows its own pattern, so swapped channels, rows or columns show up as a
        // mismatch. At 37 by 23 nothing wraps: alpha reaches 236, red 252 and green 242.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                photo->setPixel (packed::make ((uint8_t) (200 + x % 50), (uint8_t) (x * 7), (uint8_t) (y * 11), (uint8_t) (x ^ y)), x, y);

        return photo;
    }

    bool samePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        // The sizes are compared first because memcmp reads as many bytes from b as a holds; with
        // a smaller b it would run past the end.
        return a.width == b.width && a.height == b.height && std::memcmp (a.pixels, b.pixels, a.getNumBytes()) == 0;
    }

    juce::MemoryBlock bytesOf (std::initializer_list<juce::MemoryBlock> parts)
    {
        // The parts are joined without separators or lengths, so a caller must put in each tag,
        // count and zero byte itself.
        juce::MemoryOutputStream out;

        for (auto& part : parts)
            out.write (part.getData(), part.getSize());

        return out.getMemoryBlock();
    }

    juce::MemoryBlock text (const juce::String& s, bool withZero)
    {
        // The UTF-8 byte count leaves out the terminator. Tags such as "IMAG" go in bare, while
        // the XML needs its zero byte asked for.
        juce::MemoryBlock block (s.toRawUTF8(), s.getNumBytesAsUTF8());

        if (withZero)
            block.append ("", 1);

        return block;
    }

    juce::MemoryBlock int32 (int value)
    {
        // JUCE writes the int little-endian: 5 becomes 05 00 00 00, and -5 becomes FB FF FF FF.
        juce::MemoryOutputStream out;
        out.writeInt (value);
        return out.getMemoryBlock();
    }

    // The older form: the settings as XML text with its zero byte, then the photo's "IMAG" chunk.
    juce::MemoryBlock legacyProject (const SxPropertySet& settings, const SxImageRgbaBytes& photo)
    {
        // The length written before the payload counts these compressed bytes, not the raw pixels.
        const auto payload = storedforms::compressPayload (photo.pixels, photo.width, photo.height, 4);
        return bytesOf ({ text (settings.toXmlString(), true), text ("IMAG", false), int32 ((int) payload.getSize()), payload });
    }

    ProjectContents readBytes (const juce::MemoryBlock& bytes)
    {
        // The stream refers to the block without copying it, which is fine because reading ends
        // before this function returns.
        juce::MemoryInputStream stream (bytes, false);
        return ProjectFile::readFromStream (stream);
    }

    class ProjectFileTest : public ::testing::Test
    {
    protected:
        juce::File folder = lumivale::test::scratchFolder().getChildFile ("projects");

        void SetUp() override     { folder.createDirectory(); }
        void TearDown() override  { folder.deleteRecursively(); }
    };
}

TEST_F (ProjectFileTest, WrittenProjectReadsBackWithItsSettingsAndPhoto)
{
    auto photo = makePhoto (37, 23);
    SxPropertySet settings;
    settings.setInt ("LayerCount", 2);
    settings.setString ("ClassName1", "ChalkEffect");
    // Characters beyond ASCII take several bytes each in UTF-8, so a length counted in characters
    // would cut this value short.
    settings.setString ("Text", "caf\xc3\xa9 \xe2\x9c\x93");

    const auto file = folder.getChildFile ("Work.khp");
    // An empty string means success; a failed write returns its reason.
    ASSERT_EQ (ProjectFile::write (file, settings, *photo), juce::String());

    // "VER2" first, then the binary set.
    juce::MemoryBlock written;
    file.loadFileAsData (written);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (written.getData()), 4), "VER2");

    auto contents = ProjectFile::read (file);
    // The assertion must stop the test here, because the next line dereferences the photo.
    ASSERT_TRUE (contents.isValid()) << contents.error;
    EXPECT_TRUE (samePixels (*contents.photo, *photo));
    EXPECT_EQ (contents.dictionary.getValue ("ClassName1"), "ChalkEffect");
    EXPECT_EQ (contents.dictionary.getValue ("Text"), settings.getValue ("Text"));
    EXPECT_EQ (contents.dictionary.getIntValue ("LayerCount"), 2);

    // No temporary file is left beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (ProjectFileTest, OlderXmlFormReadsItsSettingsAndImageChunk)
{
    auto photo = makePhoto (16, 9);
    SxPropertySet settings;
    settings.setString ("ClassName1", "PastelEffect");

    auto contents = readBytes (legacyProject (settings, *photo));
    ASSERT_TRUE (contents.isValid()) << contents.error;
    EXPECT_TRUE (samePixels (*contents.photo, *photo));
    EXPECT_EQ (contents.dictionary.getValue ("ClassName1"), "PastelEffect");
}

// Each case must end in an invalid result with an error text, never in a crash or a huge
// allocation.
TEST_F (ProjectFileTest, HostileOrBrokenFilesAreRefusedWithAReason)
{
    auto photo = makePhoto (8, 8);
    SxPropertySet settings;
    settings.setString ("LayerCount", "1");
    auto good = folder.getChildFile ("good.khp");
    ASSERT_EQ (ProjectFile::write (good, settings, *photo), juce::String());
    juce::MemoryBlock project;
    good.loadFileAsData (project);

    // A photo that claims 30000 x 30000 but holds a few bytes.
    juce::MemoryOutputStream liar;
    {
        // The inner scope matters: the compressor writes its last bytes when it is destroyed, and
        // liar is incomplete until then.
        juce::GZIPCompressorOutputStream zip (liar, 9);
        zip.writeByte (0);
        // At four bytes a pixel this size would need 3,600,000,000 bytes, more than a signed
        // 32-bit int can hold, against four bytes supplied.
        zip.writeShort (30000);
        zip.writeShort (30000);
        zip.write ("abcd", 4);
    }
    SxPropertySet lyingSet;
    lyingSet.setString ("ORIG_IMAGE_data", liar.getMemoryBlock().toBase64Encoding());
    juce::MemoryOutputStream lyingProject;
    // Written little-endian, this number gives the bytes 56 45 52 32, which spell "VER2".
    lyingProject.writeInt (0x32524556);
    lyingSet.saveToStream (lyingProject);

    // The count promises 2,147,483,647 entries and two bytes follow. Reserving memory by the count
    // alone would fail here.
    juce::MemoryBlock hugeCount = bytesOf ({ text ("VER2", false), int32 (0x7fffffff), text ("a", true) });
    // With no zero byte anywhere, the search for the end of the XML has to stop at the end of the
    // data.
    juce::MemoryBlock noZero (100000);
    noZero.fillWith ('<');

    // The text names the case in a failure message. The cut at 8 bytes keeps the four-byte tag and
    // the four-byte count and nothing after them.
    const struct { const char* what; juce::MemoryBlock bytes; } cases[] = {
        { "empty file", {} },
        { "tag only", text ("VER2", false) },
        { "cut in its photo", juce::MemoryBlock (project.getData(), project.getSize() - 40) },
        { "cut after the tag and count", juce::MemoryBlock (project.getData(), 8) },
        { "photo bigger than its data", lyingProject.getMemoryBlock() },
        { "entry count far beyond the data", hugeCount },
        { "settings that are not XML", text ("not a project at all", true) },
        { "XML without its zero byte", noZero },
        { "XML with no photo after it", text (settings.toXmlString(), true) },
        { "image chunk of negative length", bytesOf ({ text (settings.toXmlString(), true), text ("IMAG", false), int32 (-5) }) },
    };

    for (auto& c : cases)
    {
        const auto contents = readBytes (c.bytes);
        EXPECT_FALSE (contents.isValid()) << c.what;
        EXPECT_TRUE (contents.error.isNotEmpty()) << c.what;
    }

    EXPECT_FALSE (ProjectFile::read (folder.getChildFile ("missing.khp")).isValid());
    EXPECT_FALSE (ProjectFile::read (folder).isValid());
}

TEST_F (ProjectFileTest, AFailedWriteKeepsTheOldFile)
{
    auto photo = makePhoto (8, 8);
    SxPropertySet settings;
    const auto file = folder.getChildFile ("Kept.khp");
    ASSERT_EQ (ProjectFile::write (file, settings, *photo), juce::String());
    const auto before = file.loadFileAsString();

    // An image without pixels makes the write fail although the target itself is writable, so the
    // old file must survive a refusal too.
    SxImageRgbaBytes empty;
    EXPECT_NE (ProjectFile::write (file, settings, empty), juce::String());
    EXPECT_EQ (file.loadFileAsString(), before);

    // A folder in the way is never replaced, and a file in the way of the folder is reported.
    EXPECT_NE (ProjectFile::write (folder, settings, *photo), juce::String());
    EXPECT_TRUE (folder.isDirectory());
    // The parent of this path is a regular file, so no folder can be made there.
    EXPECT_NE (ProjectFile::write (file.getChildFile ("inside.khp"), settings, *photo), juce::String());
    EXPECT_EQ (file.loadFileAsString(), before);
}
