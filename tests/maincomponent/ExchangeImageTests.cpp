/*
 * Checks the conversion of pixels and masks to and from the host's layouts, the reading and
 * writing of exchange files, and the search for the folder that holds them. The pixel tests work
 * on hand-written samples with a bare header. The reading tests encode a fixture, save it in a
 * scratch folder and compare what comes back with the fixture's own bytes. The folder tests feed
 * made-up arguments and a made-up home folder, so the results do not hang on the machine they run
 * on.
 */
#include <gtest/gtest.h>
#include "ExchangeFixtures.h"
#include "TestEnvironment.h"
#include "maincomponent/ExchangeFolder.h"
#include "maincomponent/ExchangeImage.h"

using exchangefixtures::PluginFile;

namespace
{
    // Right and bottom are 1 and the other edges keep the header's defaults. Rows carry no padding
    // here, so the host samples in a table are the whole pixel block.
    ExchangeHeader onePixel (int imageMode, int planes)
    {
        ExchangeHeader h;
        h.right = 1; h.bottom = 1;
        h.lastPlane = (int16_t) (planes - 1);
        h.imageMode = (int16_t) imageMode;
        h.rowBytes = exchangeimage::getBytesPerPixel (imageMode, planes);
        return h;
    }

    // Takes the first pixel only, in memory order: alpha, red, green, blue. A vector lets gtest
    // compare and print all four at once.
    std::vector<uint8_t> argbOf (const SxImageRgbaBytes& picture)
    {
        return { picture.pixels[0], picture.pixels[1], picture.pixels[2], picture.pixels[3] };
    }

    std::vector<uint8_t> bytesOf (const juce::MemoryBlock& block)
    {
        auto* data = static_cast<const uint8_t*> (block.getData());
        return { data, data + block.getSize() };
    }

    // Gives each test an empty folder. The path is the same for every test in the group, so
    // clearing it beforehand also removes what an interrupted run left behind, which would upset
    // the file count in the write-back test.
    class ExchangeFiles : public ::testing::Test
    {
    protected:
        void SetUp() override     { folder.deleteRecursively(); folder.createDirectory(); }
        void TearDown() override  { folder.deleteRecursively(); }

        // Every call uses the same name and so replaces the file before it. For an empty block
        // JUCE deletes the file instead of leaving one of zero length.
        juce::File write (const juce::MemoryBlock& bytes)
        {
            auto file = folder.getChildFile (".QuenbyImg.dat");
            file.replaceWithData (bytes.getData(), bytes.getSize());
            return file;
        }

        juce::File folder = lumivale::test::scratchFolder().getChildFile ("exchange");
    };
}

TEST (ExchangePixels, HostSamplesReadIntoStraightAlpha)
{
    struct Case { int mode, planes; std::vector<uint8_t> host; std::vector<uint8_t> argb; };
    // Sixteen-bit samples are low byte first with 32768 as full scale. Half scale, 16384, works
    // out at 127.5: the one-plane layout rounds it to 128, while the three- and four-plane layouts
    // cut it to 127. Both results are pinned here, so sharing one formula between them would break
    // a row.
    const Case cases[] = {
        { 1, 1, { 77 },                          { 255, 77, 77, 77 } },
        { 1, 2, { 90, 40 },                      { 40, 90, 90, 90 } },
        { 10, 1, { 0x00, 0x80 },                 { 255, 255, 255, 255 } },   // 32768, full white
        { 10, 1, { 0x00, 0x40 },                 { 255, 128, 128, 128 } },   // 16384
        { 10, 1, { 0xff, 0xff },                 { 255, 255, 255, 255 } },   // above full scale: clipped
        { 3, 3, { 10, 20, 30 },                  { 255, 10, 20, 30 } },
        { 3, 4, { 10, 20, 30, 40 },              { 40, 10, 20, 30 } },
        { 11, 3, { 0x00, 0x80, 0x00, 0x40, 0, 0 }, { 255, 255, 127, 0 } },
        { 11, 4, { 0, 0x80, 0, 0, 0, 0x40, 0xff, 0xff }, { 255, 255, 0, 127 } },   // 65535 alpha clipped to 255
        { 2, 1, { 9, 9, 9 },                     { 0, 0, 0, 0 } },           // outside the table
        { 3, 2, { 9, 9, 9 },                     { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        auto header = onePixel (c.mode, c.planes);
        auto host = c.host;
        const auto picture = exchangeimage::convertFromHost (header, host.data());
        ASSERT_NE (picture, nullptr);
        EXPECT_EQ (argbOf (*picture), c.argb) << "mode " << c.mode << ", planes " << c.planes;
    }
}

TEST (ExchangePixels, PictureWrittenBackInTheHostLayout)
{
    struct Case { int mode, planes; std::vector<uint8_t> argb; std::vector<uint8_t> host; };
    // Without an alpha plane the colour is laid over black: 200 * 128 / 255 gives 100. With one,
    // colours go out unscaled, as (30 + 60 + 91) / 3 = 60 shows. White also differs by layout in
    // sixteen bits: 255 * 128 = 32640 for one plane, but the full 32768 for three or four.
    const Case cases[] = {
        { 1, 1, { 255, 30, 60, 90 },   { 60 } },
        { 1, 1, { 128, 200, 200, 200 }, { 100 } },                     // over black
        { 1, 2, { 128, 30, 60, 91 },   { 60, 128 } },                  // raw colours averaged, alpha kept
        { 10, 1, { 255, 255, 255, 255 }, { 0x80, 0x7f } },             // 255 -> 32640
        { 3, 3, { 128, 200, 100, 0 },  { 100, 50, 0 } },               // alpha 128, red 200 -> 100
        { 3, 3, { 0, 200, 100, 50 },   { 0, 0, 0 } },
        { 3, 4, { 128, 200, 100, 50 }, { 200, 100, 50, 128 } },
        { 11, 3, { 255, 255, 128, 0 }, { 0x00, 0x80, 0x40, 0x40, 0, 0 } },   // 32768, 16448, 0
        { 11, 4, { 255, 0, 0, 255 },   { 0, 0, 0, 0, 0, 0x80, 0, 0x80 } },
        { 5, 3, { 255, 1, 2, 3 },      { 0, 0, 0 } },                  // outside the table: zeros
    };

    for (const auto& c : cases)
    {
        auto header = onePixel (c.mode, c.planes);
        // The returned block has to be as long as the expected bytes, so the row length is taken
        // from the table. This also gives the layout outside the table its three zeros.
        header.rowBytes = (int) c.host.size();
        SxImageRgbaBytes picture (1, 1);
        std::copy (c.argb.begin(), c.argb.end(), picture.pixels);
        EXPECT_EQ (bytesOf (exchangeimage::convertForHost (picture, header)), c.host)
            << "mode " << c.mode << ", planes " << c.planes;
    }
}

TEST (ExchangePixels, MaskIsInvertedAndEmptyWithoutOne)
{
    auto header = onePixel (3, 3);
    header.right = 3;
    header.maskRowBytes = 4;
    // The fourth byte is row padding and must not reach the mask, which is three pixels wide. The
    // third shows the inversion: 255 - 100 = 155.
    const uint8_t rows[] = { 0, 255, 100, 99 };

    header.hasMask = 1;
    auto mask = exchangeimage::makeMask (header, rows);
    EXPECT_EQ (std::vector<uint8_t> (mask->pixels, mask->pixels + 3), (std::vector<uint8_t> { 255, 0, 155 }));

    // The same rows are passed again, so the zeros can only come from the flag.
    header.hasMask = 0;
    mask = exchangeimage::makeMask (header, rows);
    EXPECT_EQ (std::vector<uint8_t> (mask->pixels, mask->pixels + 3), (std::vector<uint8_t> { 0, 0, 0 }));
}

TEST_F (ExchangeFiles, ReadsThePluginsFile)
{
    // Rows are 3 * 3 + 2 = 11 bytes and mask rows 3 + 1 = 4, so a reader that ignored the padding
    // would go wrong from row 1 on.
    auto plugin = exchangefixtures::makePluginFile (3, 3, 3, 2, 3, 7, 5);
    plugin.actionBytes.setSize (6, true);
    const auto image = exchangeimage::read (write (plugin.encode()), false);

    ASSERT_TRUE (image.isValid()) << image.error;
    EXPECT_EQ (image.presetName, "Chalk Preset");
    EXPECT_EQ (image.actionLength, 6);
    EXPECT_EQ (image.header.getWidth(), 3);
    EXPECT_EQ (image.header.getHeight(), 2);
    EXPECT_EQ (image.header.maskRowBytes, 4);

    // Row 1 starts rowBytes into the block, its pixel 2 six bytes further.
    const auto* host = static_cast<const uint8_t*> (plugin.pixels.getData()) + plugin.header.rowBytes + 6;
    // The first pixel holds the samples 7, 44 and 81. Alpha is 255 because the layout has three
    // planes and none of them carries it.
    EXPECT_EQ (argbOf (*image.picture), (std::vector<uint8_t> { 255, ((uint8_t*) plugin.pixels.getData())[0],
                                                               ((uint8_t*) plugin.pixels.getData())[1],
                                                               ((uint8_t*) plugin.pixels.getData())[2] }));
    // The picture has four bytes a pixel where the host has three, hence the different step. The
    // first sample compared is byte 11 + 6 = 17 of the block: 7 + 17 * 37 = 636, which wraps to
    // 124.
    const auto* last = image.picture->getRow (1) + 2 * 4;
    EXPECT_EQ ((std::vector<uint8_t> { last[1], last[2], last[3] }), (std::vector<uint8_t> { host[0], host[1], host[2] }));
    // Byte 6 of the mask block is 5 + 6 * 53 = 323, wrapped to 67, so the mask must hold 188.
    EXPECT_EQ (image.mask->getRow (1)[2], 255 - ((uint8_t*) plugin.mask.getData())[4 + 2]);

    // With true as the second argument the read still gives the action length but makes no
    // picture.
    const auto start = exchangeimage::read (folder.getChildFile (".QuenbyImg.dat"), true);
    EXPECT_TRUE (start.isValid());
    EXPECT_EQ (start.actionLength, 6);
    EXPECT_EQ (start.picture, nullptr);
}

TEST_F (ExchangeFiles, BrokenFilesAreTurnedAway)
{
    // Four pixels of four bytes plus padding make rows of 18 bytes, and mask rows are 5. The
    // spoiled values below are chosen against these: 15 is one short of the 16 bytes a row needs,
    // and 3 is one short of the mask's width.
    const auto good = exchangefixtures::makePluginFile (3, 4, 4, 3, 4, 1, 2);
    const auto goodBytes = good.encode();

    // Every cut of a good file, from nothing to one byte short.
    for (size_t length = 0; length < goodBytes.getSize(); ++length)
    {
        const auto image = exchangeimage::read (write (juce::MemoryBlock (goodBytes.getData(), length)), false);
        EXPECT_FALSE (image.isValid()) << "cut at " << length;
        EXPECT_EQ (image.picture, nullptr);
    }

    struct Case { const char* name; std::function<void (PluginFile&)> spoil; };
    const Case cases[] = {
        { "no width",               [] (PluginFile& f) { f.header.right = f.header.left; } },
        { "negative height",        [] (PluginFile& f) { f.header.bottom = (int16_t) (f.header.top - 3); } },
        { "rows shorter than pixels", [] (PluginFile& f) { f.header.rowBytes = 15; } },
        { "negative row length",    [] (PluginFile& f) { f.header.rowBytes = -16; } },
        { "rows past the block",    [] (PluginFile& f) { f.header.rowBytes = 1 << 30; } },
        { "mask rows too short",    [] (PluginFile& f) { f.header.maskRowBytes = 3; } },
        { "mask rows past the block", [] (PluginFile& f) { f.header.maskRowBytes = 100000; } },
        { "mask missing",           [] (PluginFile& f) { f.mask.reset(); } },
        { "huge picture",           [] (PluginFile& f) { f.header.left = -30000; f.header.right = 30000; } },
        { "action past the end",    [] (PluginFile& f) { f.actionBytes.setSize (3); f.header.imageMode = 3; } },
    };

    for (const auto& c : cases)
    {
        // Spoiling works on a copy, so each case differs from the good file in its own way only.
        auto spoiled = good;
        c.spoil (spoiled);
        auto bytes = spoiled.encode();

        if (juce::String (c.name) == "action past the end")
        {
            // The action length claims far more than the file holds.
            const auto textBytes = 4 + (size_t) good.presetName.getNumBytesAsUTF8() + 1;
            // Done after encoding, since encode would write the true length of 3. Byte 17 + 3 = 20
            // is the high byte of the action length, which turns 3 into 0x40000003.
            static_cast<uint8_t*> (bytes.getData())[textBytes + 3] = 0x40;
        }

        const auto image = exchangeimage::read (write (bytes), false);
        EXPECT_FALSE (image.isValid()) << c.name;
        EXPECT_TRUE (image.error.isNotEmpty()) << c.name;
    }

    // Counts that claim more than the file holds, or less than nothing.
    for (int32_t count : { -1, 0x7fffffff })
    {
        // Offset 0 is the name's length. Offset 4 + 13 = 17 is the action's, just past the 13
        // bytes of name and closing zero, so a longer preset name in the fixture would move it.
        for (size_t offset : { (size_t) 0, (size_t) 4 + 13 })
        {
            auto bytes = goodBytes;
            std::memcpy (static_cast<uint8_t*> (bytes.getData()) + offset, &count, 4);
            EXPECT_FALSE (exchangeimage::read (write (bytes), false).isValid()) << count << " at " << offset;
        }
    }

    // A layout outside the table with consistent sizes reads as transparent black.
    auto unknown = good;
    unknown.header.imageMode = 7;
    const auto image = exchangeimage::read (write (unknown.encode()), false);
    ASSERT_TRUE (image.isValid()) << image.error;
    EXPECT_EQ (image.picture->getPixel (1, 1), 0u);

    EXPECT_FALSE (exchangeimage::read (folder.getChildFile ("missing.dat"), true).isValid());
    // A folder exists but cannot be read as a file, so an existence check alone would not be
    // enough.
    EXPECT_FALSE (exchangeimage::read (folder, true).isValid());
}

TEST_F (ExchangeFiles, WriteBackFilesHaveTheHostsForm)
{
    const uint8_t pixels[] = { 1, 2, 3, 4, 5 };
    const auto imageFile = folder.getChildFile (".QuenbyImg.dat");
    // This text is 45 bytes and the new file only 35 (4 + 9, 4 + 9, 4 + 5). Writing over it
    // without shortening would leave ten old bytes, which the check for no bytes left would catch.
    imageFile.replaceWithText ("an older, longer file the plug-in left behind");

    EXPECT_EQ (exchangeimage::writeImageFile (imageFile, "Lumivale", "<plist/>", juce::MemoryBlock (pixels, 5)), "");

    ExchangeFile in;
    ASSERT_TRUE (in.open (imageFile.getFullPathName(), "r+b"));
    // Eight letters and the closing zero. Reading this count uses up the four bytes that readText
    // needs, so the file is opened afresh before the texts are read.
    EXPECT_EQ (in.readInteger(), 9);
    in.close();
    ASSERT_TRUE (in.open (imageFile.getFullPathName(), "r+b"));
    EXPECT_EQ (in.readText(), "Lumivale");
    EXPECT_EQ (in.readText(), "<plist/>");
    EXPECT_EQ (in.readInteger(), 5);
    uint8_t back[5] = {};
    EXPECT_TRUE (in.readBlock (back, 5));
    EXPECT_EQ (std::vector<uint8_t> (back, back + 5), std::vector<uint8_t> (pixels, pixels + 5));
    EXPECT_EQ (in.getBytesLeft(), 0);
    in.close();

    const auto dataFile = folder.getChildFile (".QuenbyData.dat");
    EXPECT_EQ (exchangeimage::writeDataFile (dataFile), "");
    juce::MemoryBlock data;
    dataFile.loadFileAsData (data);
    EXPECT_EQ (bytesOf (data), (std::vector<uint8_t> { 0x20, 0, 0, 0 }));

    // A folder in the way: nothing written, and no stray temporary file left.
    const auto blocked = folder.getChildFile ("blocked.dat");
    blocked.createDirectory();
    EXPECT_NE (exchangeimage::writeImageFile (blocked, "Lumivale", "", {}), "");
    EXPECT_TRUE (blocked.isDirectory());
    // The two are the image and data files written above; the blocking folder is not counted by
    // findFiles.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 2);
}

TEST (ExchangeFolder, LocatesTheFolderFromTheArgumentsAndTheParent)
{
    const auto scratch = lumivale::test::scratchFolder().getChildFile ("exchange home");
    // A container left by an earlier run would be found by the last table case, which expects an
    // empty result.
    scratch.deleteRecursively();
    const auto documents = scratch.getChildFile ("Documents");

    exchangefolder::Environment environment;
    environment.homeFolder = scratch;
    environment.documentsFolder = documents;

    struct Case { juce::StringArray arguments; bool parent; juce::String expected; };
    // An argument naming a container's Data folder wins, with or without a parent process, and a
    // slash at its end is not doubled. The /tmp path shows that com.adobe in a name is not enough.
    // None of these folders are created, so the answers cannot depend on their existence.
    const Case cases[] = {
        { { "Photoshop" }, true, documents.getFullPathName() },
        { { "Photoshop", "/tmp/com.adobe.x" }, true, documents.getFullPathName() },
        { { "/Users/a/Library/Containers/com.adobe.Photoshop/Data" }, true,
          "/Users/a/Library/Containers/com.adobe.Photoshop/Data/Documents" },
        { { "/Users/a/Library/Containers/com.adobe.pse12editor/Data" }, true,
          "/Users/a/Library/Containers/com.adobe.pse12editor/Data/Documents" },
        { { "Photoshop", "/x/Containers/com.y/Data/" }, false, "/x/Containers/com.y/Data/Documents" },
        { {}, true, {} },    // started by a process we can tell: the working folder
        { {}, false, {} },   // no parent, and no container holds an image file
    };

    for (const auto& c : cases)
    {
        environment.arguments = c.arguments;
        environment.hasParentProcess = c.parent;
        EXPECT_EQ (exchangefolder::locate (environment), c.expected) << c.arguments.joinIntoString (" ");
    }

    // Without a parent the Elements containers are tried, 12 before 13 before 11.
    environment.arguments = {};
    environment.hasParentProcess = false;

    // Files from earlier rounds stay in place, so each new container must outrank those already
    // there: 11 is found alone, then 13 beats 11, then 12 beats both. Creating them in order of
    // preference would prove nothing, as the first would win every round.
    for (const char* editor : { "com.adobe.pse11editor", "com.adobe.pse13editor", "com.adobe.pse12editor" })
    {
        const auto container = scratch.getChildFile ("Library/Containers").getChildFile (editor).getChildFile ("Data/Documents");
        container.getChildFile (".QuenbyImg.dat").create();
        EXPECT_EQ (exchangefolder::locate (environment), container.getFullPathName());
    }

    scratch.deleteRecursively();
}

TEST (ExchangeFolder, JoinsNamesWithOneSlash)
{
    struct Case { const char* folder; const char* name; const char* expected; };
    // Backslashes count as separators, and a doubled one becomes a single slash. A leading dot
    // step disappears, two dots remove the folder's last part, and a name that starts with a slash
    // still lands inside the folder instead of at the root.
    const Case cases[] = {
        { "/a/b", ".\\.QuenbyImg.dat", "/a/b/.QuenbyImg.dat" },
        { "/a/b/", ".\\.QuenbyImg.dat", "/a/b/.QuenbyImg.dat" },
        { "/a/b", "..\\x.dat", "/a/x.dat" },
        { "/a/b", "/x.dat", "/a/b/x.dat" },
        { "/a/b", "c\\\\x.dat", "/a/b/c/x.dat" },
        { "/a/b/", "x.dat", "/a/b/x.dat" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (exchangefolder::join (c.folder, c.name), juce::String (c.expected)) << c.folder << " + " << c.name;
}
