/*
 * Tests reading and writing preset files in three forms: two binary ones marked VER2 and VER3, and
 * XML. Helpers build settings, raw bytes and an emptied folder per test; the tests then pass these
 * through the reader and writer and compare the results. They also cover the thumbnail's cut,
 * damaged input, the sibling files a write removes, and which preset names are accepted.
 */
#include "TestEnvironment.h"
#include "platform/ImageFileReader.h"
#include "presets/PresetFile.h"
#include "presets/PresetNames.h"
#include <gtest/gtest.h>

namespace
{
    // Emptied first, so that files of an earlier run cannot upset a test that counts what the
    // folder holds.
    juce::File freshFolder (const juce::String& name)
    {
        auto folder = lumivale::test::scratchFolder().getChildFile ("preset-files").getChildFile (name);
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }

    SxPropertySet sampleSettings()
    {
        SxPropertySet set;
        set.setInt ("LayerCount", 2);
        set.setString ("ClassName1", "ChalkEffect");
        // The accented letter, ampersand and angle brackets show that text survives both the UTF-8
        // of the binary forms and the escaping of XML.
        set.setString ("layerName", juce::String::fromUTF8 ("Kr\xc3\xa9ide & <Feder>"));
        set.setFloat ("seed", 7.0f);
        return set;
    }

    // ASSERT_TRUE needs a function that returns void, and a failure leaves just this helper: the
    // calling test runs on.
    void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    juce::MemoryBlock tagged (const char* tag, const SxPropertySet& set)
    {
        juce::MemoryOutputStream out;
        out.write (tag, 4);
        set.saveToStream (out);
        return out.getMemoryBlock();
    }
}

TEST (PresetFile, EveryFormReadsBackTheSameSettings)
{
    const auto settings = sampleSettings();
    const auto folder = freshFolder ("forms");

    SxImageRgbaBytes picture (64, 48);
    picture.fill (packed::make (255, 200, 40, 30));

    const auto ver3 = folder.getChildFile ("v3.pre");
    ASSERT_TRUE (PresetFile::write (ver3, settings, &picture).isEmpty());

    const auto ver2 = folder.getChildFile ("v2.pre");
    writeBytes (ver2, tagged ("VER2", settings));

    const auto xml = folder.getChildFile ("x.pre");
    ASSERT_TRUE (xml.replaceWithText (settings.toXmlString()));

    // The last column tells whether a thumbnail is expected. Only the VER3 file was written with a
    // picture; the other two are made by hand from the settings alone.
    const struct { juce::File file; PresetFile::Form form; bool thumbnail; } cases[]
    {
        { ver3, PresetFile::Form::ver3, true },
        { ver2, PresetFile::Form::ver2, false },
        { xml,  PresetFile::Form::xml,  false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        const auto contents = PresetFile::read (c.file, true);
        ASSERT_EQ (contents.form, c.form) << contents.error;
        // The XML form adds its image counts.
        for (const auto& key : settings.getAllProperties().getAllKeys())
            EXPECT_EQ (contents.settings.getValue (key), settings.getValue (key)) << key;
        EXPECT_EQ (contents.thumbnailJpeg.getSize() > 0, c.thumbnail);
    }

    // A layer preset reads the binary forms only.
    EXPECT_FALSE (PresetFile::read (xml, false).isValid());
    EXPECT_TRUE (PresetFile::read (ver2, false).isValid());
}

TEST (PresetFile, ThumbnailIsA400SquareJpegShowingTheCentre)
{
    // 2:1: left and right quarters red, the middle blue; the cut shows only blue.
    SxImageRgbaBytes picture (200, 100);
    picture.fill (packed::make (255, 220, 0, 0));
    // The bounds are inclusive: columns 50 to 149 are 100 wide, exactly the centre square of a 200
    // x 100 picture.
    picture.fillRegion (ImageRegion::of (50.0f, 0.0f, 149.0f, 99.0f), packed::make (255, 0, 0, 220));

    const auto bytes = PresetFile::encode (SxPropertySet(), &picture);
    const auto contents = PresetFile::decode (bytes.getData(), bytes.getSize(), false);
    ASSERT_EQ (contents.form, PresetFile::Form::ver3);

    auto decoded = ImageFileReader::readPicture (contents.thumbnailJpeg.getData(), contents.thumbnailJpeg.getSize());
    ASSERT_TRUE (decoded.isValid()) << decoded.error;
    ASSERT_EQ (decoded.image->width, 400);
    ASSERT_EQ (decoded.image->height, 400);

    // Looks just inside both edges and at the middle. At 100 to 400 pixels, x = 2 comes from
    // column 50 and x = 397 from column 149, so a cut that is off would let red in. The limits are
    // loose because JPEG is lossy.
    for (int x : { 2, 200, 397 })
    {
        const auto pixel = decoded.image->getPixel (x, 200);
        EXPECT_GT (packed::blue (pixel), 180) << x;
        EXPECT_LT (packed::red (pixel), 60) << x;
    }

    // A tall picture covers the square too: no grey border at the sides.
    SxImageRgbaBytes tall (50, 100);
    tall.fill (packed::make (255, 0, 200, 0));
    const auto thumbnail = PresetFile::makeThumbnail (tall);
    EXPECT_GT (packed::green (thumbnail.getPixel (0, 0)), 150);
    EXPECT_GT (packed::green (thumbnail.getPixel (399, 399)), 150);
}

TEST (PresetFile, BrokenFilesFailCleanly)
{
    const auto settings = tagged ("VER3", sampleSettings());
    // Builds a 20-byte file: the tag, the thumbnail's offset and length, then a pair count of 1
    // and the pair k, v. The settings are whole, so a refusal comes from the thumbnail fields.
    auto header = [] (uint32_t offset, uint32_t length)
    {
        juce::MemoryOutputStream out;
        out.write ("VER3", 4);
        out.writeInt ((int) offset);
        out.writeInt ((int) length);
        out.write ("\x01\x00\x00\x00k\0v\0", 8);
        return out.getMemoryBlock();
    };

    // The three thumbnail cases each break one bound: offset 12 is just past the header but the
    // length overruns the 20 bytes, the huge offset starts beyond them, and offset 4 points at the
    // offset field itself.
    const struct { const char* what; juce::MemoryBlock bytes; } cases[]
    {
        { "empty", {} },
        { "tag only", juce::MemoryBlock ("VER3", 4) },
        { "thumbnail past the end", header (12, 0x7fffffff) },
        { "thumbnail offset past the end", header (0xfffffff0, 4) },
        { "thumbnail inside the header", header (4, 4) },
        { "unknown binary", juce::MemoryBlock ("\x89PNG\r\n\x1a\n", 8) },
        { "XML that is not a property set", juce::MemoryBlock ("<html/>", 7) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // XML is allowed here, so the last case is refused for its content and not for its form.
        const auto contents = PresetFile::decode (c.bytes.getData(), c.bytes.getSize(), true);
        EXPECT_FALSE (contents.isValid());
        EXPECT_TRUE (contents.error.isNotEmpty());
    }

    // A pair count far beyond the data reads what is there, allocating nothing more.
    juce::MemoryOutputStream huge;
    huge.write ("VER2", 4);
    huge.writeInt (0x7fffffff);
    huge.write ("a\0b\0", 4);
    const auto contents = PresetFile::decode (huge.getData(), huge.getDataSize(), false);
    ASSERT_TRUE (contents.isValid());
    EXPECT_EQ (contents.settings.getValue ("a"), "b");

    EXPECT_FALSE (PresetFile::read (freshFolder ("broken").getChildFile ("missing.pre"), true).isValid());
    EXPECT_FALSE (PresetFile::read (freshFolder ("broken-folder"), true).isValid());
    juce::ignoreUnused (settings);
}

TEST (PresetFile, WritingReplacesTheOtherKindAndTheThumbnailOnlyWhenComplete)
{
    const auto folder = freshFolder ("siblings");
    const auto whole = folder.getChildFile ("Look.pre");
    const auto layers = folder.getChildFile ("Look.prel");
    const auto jpeg = folder.getChildFile ("Look.jpg");

    ASSERT_TRUE (whole.replaceWithText ("old"));
    ASSERT_TRUE (jpeg.replaceWithText ("old thumbnail"));
    // Saving a layer preset removes the whole preset of the same name, and with no picture given
    // the old thumbnail goes too.
    ASSERT_TRUE (PresetFile::write (layers, sampleSettings(), nullptr).isEmpty());

    EXPECT_FALSE (whole.exists());
    EXPECT_FALSE (jpeg.exists());
    EXPECT_TRUE (PresetFile::read (layers, false).isValid());
    EXPECT_TRUE (PresetFile::isLayerPreset (layers));
    // The folder name is enough to make a .pre file a layer preset; elsewhere the extension
    // decides.
    EXPECT_TRUE (PresetFile::isLayerPreset (folder.getChildFile ("Layer_Presets/Any.pre")));
    EXPECT_FALSE (PresetFile::isLayerPreset (whole));

    // A write that cannot complete leaves the old preset and its siblings.
    ASSERT_TRUE (whole.replaceWithText ("kept"));
    // A folder in the target's place makes the write fail. Blocked.prel is the sibling that a
    // completed write would have removed. Being a folder, Blocked.pre is not among the three files
    // counted below: Look.pre, Look.prel and Blocked.prel.
    folder.getChildFile ("Blocked.pre").createDirectory();
    ASSERT_TRUE (folder.getChildFile ("Blocked.prel").replaceWithText ("kept"));
    EXPECT_TRUE (PresetFile::write (folder.getChildFile ("Blocked.pre"), sampleSettings(), nullptr).isNotEmpty());
    EXPECT_EQ (folder.getChildFile ("Blocked.prel").loadFileAsString(), "kept");

    // No temporary file is left behind.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 3);
}

TEST (PresetNames, OnlyASingleVisibleFileNameIsAccepted)
{
    const struct { const char* name; bool safe; } cases[]
    {
        { "Soft Chalk", true },
        { "Crayon 07b", true },
        { "..", false },
        { ".hidden", false },
        { "../escape", false },
        { "a/b", false },
        { "a\\b", false },
        { "tab\there", false },
        { "line\nbreak", false },
        { "", false },
        { "   ", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isSafePresetName (c.name), c.safe) << c.name;

    // A refused name gives an empty File instead of a path that leaves the folder.
    EXPECT_EQ (getPresetFileFor (juce::File ("/tmp/p"), "../x", ".pre"), juce::File());
    EXPECT_EQ (getPresetFileFor (juce::File ("/tmp/p"), "x", ".pre"), juce::File ("/tmp/p/x.pre"));
}

TEST (PresetFile, OlderFormReaders)
{
    const auto folder = freshFolder ("older");
    const auto xml = folder.getChildFile ("x.pre");
    const auto text = folder.getChildFile ("t.pre");
    ASSERT_TRUE (xml.replaceWithText (sampleSettings().toXmlString()));
    ASSERT_TRUE (text.replaceWithText ("first\nsecond"));

    EXPECT_EQ (PresetFile::readPresetPlist (xml).getValue ("ClassName1"), "ChalkEffect");
    // Each reader given the other's form returns an empty result, not an error: plain text yields
    // no properties, and XML yields no lines.
    EXPECT_TRUE (PresetFile::readPresetPlist (text).getAllProperties().size() == 0);
    EXPECT_EQ (PresetFile::readPresetText (text), juce::StringArray ({ "first", "second" }));
    EXPECT_TRUE (PresetFile::readPresetText (xml).isEmpty());
}
