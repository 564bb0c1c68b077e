// The pack the build draws (build/bin/Lumivale.bin, found beside this program).
#include <gtest/gtest.h>
#include "platform/PaperGrainTiling.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "platform/SxResourcePack.h"
#include "gpu/SpriteSheet.h"
#include "resources/ResourcePackWriter.h"
#include "TestEnvironment.h"
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace
{
    // Puts the reader back on its default pack before each test, because setPackFile changes a
    // setting shared by the whole program and some tests here point it at copies. If no pack is
    // found, the failed assertion in SetUp keeps the test body from running.
    class GeneratedPack : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            resourcepack::setPackFile (juce::File());
            ASSERT_TRUE (resourcepack::findPackFile().existsAsFile()) << "the build draws the pack into the programs' folder";
        }
    };

    // Entries of the category Canvas. A later test takes a name that starts with "Canvas" for a
    // woven grain, so the prefix decides which checks a grain gets.
    const char* const grainNames[] = { "Charcoal_Uneven_t", "SketchPaper_t", "Canvas_2_Large_t", "Parchment_t",
                                       "Charcoal_Course_t", "Watercolor_Large_t", "Canvas_Small_t" };

    // Ties an atlas picture to the property set that lists its frames. The picture exists in
    // Charcoal and, under the same name, in Charcoal_Small; the one description in Charcoal serves
    // both sizes.
    struct AtlasName { const char* image; const char* description; };
    const AtlasName atlasNames[] = {
        { "charcoal_brushes", "Charcoal_brushes_atlas" },
        { "charcoal_diaganol_brushes", "Charcoal_diaganol_brushes_atlas" },
        { "charcoal_background_brushes", "Charcoal_background_brushes_atlas" },
        { "charcoal_detail_brushes", "Charcoal_detail_brushes_atlas" },
        { "charcoal_scumble_1_brushes", "Charcoal_scumble_1_brushes_atlas" },
        { "charcoal_scumble_2_brushes", "Charcoal_scumble_2_brushes_atlas" },
        { "pencil_brushes", "Pencil_brushes_atlas" },
    };

    struct Frame { int x, y, w, h; };

    // Reads count, then the keys 1_x, 1_y, 1_width, 1_height and so on. The keys number from 1, so
    // frame 3 of the description is element 2 of the result. A description that is missing or does
    // not parse gives an empty list, which the callers catch by asking for at least 8 frames.
    std::vector<Frame> framesOf (const char* description)
    {
        juce::MemoryBlock block;
        if (! readResourceData ("Charcoal", description, block))
            return {};

        SxPropertySet set;
        if (! set.loadFromXmlString (block.toString()))
            return {};

        std::vector<Frame> frames;
        for (int k = 1; k <= set.getIntValue ("count"); ++k)
        {
            const juce::String key (k);
            frames.push_back ({ set.getIntValue (key + "_x"), set.getIntValue (key + "_y"),
                                set.getIntValue (key + "_width"), set.getIntValue (key + "_height") });
        }
        return frames;
    }

    // Alpha is the first of a pixel's four bytes and the colours follow it, so x = 5 reads byte 20
    // of the row. The coordinates are not checked here; callers must keep them inside the image.
    uint8_t alphaAt (const SxImageRgbaBytes& image, int x, int y) { return image.getRow (y)[x * 4]; }
}

TEST_F (GeneratedPack, HoldsEveryEntryTheLayersLookUp)
{
    // Each picture is loaded, not just looked up, so an entry that is there but does not decode
    // fails as well.
    std::vector<std::pair<const char*, const char*>> pictures {
        { "Artistic_Overlay", "Artistic_01" }, { "Thumbnail_Artistic_Overlay", "Artistic_01" },
        { "Edges", "Edges_01" }, { "Thumbnail_Edges", "aNone" }, { "Thumbnail_Edges", "Edges_01" },
        { "GessoroStudio_CanvasPapers", "Lumivale_01" }, { "GessoroStudio_Thumbnail_CanvasPapers", "Lumivale_01" },
    };
    for (auto* grain : grainNames)
        pictures.push_back ({ "Canvas", grain });
    for (auto& atlas : atlasNames)
    {
        pictures.push_back ({ "Charcoal", atlas.image });
        pictures.push_back ({ "Charcoal_Small", atlas.image });
    }

    for (auto& [category, entry] : pictures)
        EXPECT_TRUE (readResourceImage (category, entry).isValid()) << category << " / " << entry;

    for (auto& atlas : atlasNames)
        EXPECT_GE (framesOf (atlas.description).size(), 8u) << atlas.description;

    // The pickers show the thumbnail categories and store those names; the full
    // categories must answer to the same names ("aNone" means no edge at all).
    auto without = [] (juce::StringArray names, const char* name) { names.removeString (name); return names; };
    // Comparing the lists whole fixes the order of the names as well as the names themselves.
    EXPECT_EQ (resourceEntryNames ("Artistic_Overlay", false), resourceEntryNames ("Thumbnail_Artistic_Overlay", false));
    EXPECT_EQ (resourceEntryNames ("GessoroStudio_CanvasPapers", false), resourceEntryNames ("GessoroStudio_Thumbnail_CanvasPapers", false));
    // The lambda takes its list by value, so removing aNone leaves the list read from the pack as
    // it was.
    EXPECT_EQ (resourceEntryNames ("Edges", false), without (resourceEntryNames ("Thumbnail_Edges", false), "aNone"));
    EXPECT_FALSE (resourceEntryNames ("Edges", false).contains ("aNone"));
    EXPECT_EQ (resourceEntryNames ("Thumbnail_Edges", false)[0], "aNone");
    EXPECT_GE (resourcepack::getPackVersion(), 1);
}

// The pack the build draws passes the reader's check; a copy that is missing,
// or damaged where the reader can see it, is said to be, with what is wrong.
TEST_F (GeneratedPack, IsSoundAndADamagedOrMissingCopyIsSaidToBe)
{
    // An empty string is how checkPack says that it found nothing wrong.
    EXPECT_EQ (resourcepack::checkPack(), "");

    // Its entries, to write copies that differ in one thing.
    struct Entry { juce::String category, name; juce::MemoryBlock data; };
    std::vector<Entry> entries;

    // The names listed here carry their file endings, such as Edges_02.png, while other tests read
    // the same entries without them. The ending must be kept, as the cases below pick their entry
    // by its full name.
    for (auto& record : resourcepack::getCategories())
        for (auto& name : record.entryNames)
            if (juce::MemoryBlock block; readResourceData (record.name, name, block))
                entries.push_back ({ record.name, name, block });

    // Builds a new pack from the entries kept in memory. The change is handed a copy of each
    // entry: it may edit the data in place and returns false to leave the entry out. Because it
    // works on copies, one case cannot spoil the entries for the next.
    const auto rewritten = [&entries] (const std::function<bool (Entry&)>& change)
    {
        ResourcePackWriter writer;

        for (auto entry : entries)
            if (change (entry))
                writer.addEntry (entry.category, entry.name, entry.data);

        return writer.build();
    };

    juce::MemoryBlock whole, noise (65536);
    ASSERT_TRUE (resourcepack::findPackFile().loadFileAsData (whole));
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    juce::Random (7).fillBitsRandomly (noise.getData(), noise.getSize());

    // A brush atlas's description changed by change.
    const auto withDescription = [&rewritten] (const char* name, std::function<void (juce::MemoryBlock&)> change)
    {
        // Only the entry whose name is the given one plus .plist is changed; returning true keeps
        // all the others in the pack as they are.
        return rewritten ([name, change] (Entry& e) { if (e.name == juce::String (name) + ".plist") change (e.data); return true; });
    };
    // The text is captured by value because the returned function runs after this call has ended.
    const auto replacedBy = [] (juce::String text) { return [text] (juce::MemoryBlock& data) { data.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8()); }; };
    // Puts an extra pair in front of a value and keeps the XML well formed. With count, the new
    // pair says 1000 and the old number becomes the value of a key named "was". Matching the whole
    // <key>3_x</key> leaves a key such as 13_x alone.
    const auto withText = [] (const char* from, const char* to)
    {
        return [from, to] (juce::MemoryBlock& data) { const auto text = data.toString().replace (from, to); data.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8()); };
    };
    // None of these elements is closed. A parser that calls itself for each level could run out of
    // stack here, so the check has to turn the text down without descending all the way.
    const auto deepXml = juce::String ("<?xml version=\"1.0\"?>") + juce::String::repeatedString ("<dict>", 100000);

    // Without bytes the loop writes no ordinary file: the path stays empty or, for the pipe, gets
    // a pipe. The text in mentions need only be a part of the message, so the rest of the wording
    // may change.
    struct Case { const char* what; std::optional<juce::MemoryBlock> bytes; const char* mentions; };
    // The first cases spoil the file as a whole; the later ones, apart from the pipe, have a sound
    // index and one thing wrong behind it. The property set with the key Count shows that the
    // lookup of count minds upper and lower case.
    const Case cases[] = {
        { "missing", std::nullopt, "is missing" },
        { "empty", juce::MemoryBlock(), "its index cannot be read" },
        { "random bytes", noise, "its index cannot be read" },
        { "cut in half", juce::MemoryBlock (whole.getData(), whole.getSize() / 2), "its index cannot be read" },
        { "without a paper grain", rewritten ([] (Entry& e) { return e.name != "Parchment_t.png"; }),
          "lacks the entry \"Parchment_t\" of \"Canvas\"" },
        { "without any edge", rewritten ([] (Entry& e) { return e.category != "Edges"; }), "holds nothing in \"Edges\"" },
        { "with a picture cut short", rewritten ([] (Entry& e) { if (e.name == "Edges_02.png") e.data.setSize (100); return true; }),
          "its picture \"Edges_02.png\" of \"Edges\" does not decode" },
        { "a named pipe", std::nullopt, "cannot be read (not a regular file)" },
        { "with a description of 0xff bytes", withDescription ("Charcoal_brushes_atlas", [] (juce::MemoryBlock& d) { d.fillWith (0xff); }),
          "its description \"Charcoal_brushes_atlas\" of \"Charcoal\" does not read as a property set" },
        { "with bytes of a description changed", withDescription ("Pencil_brushes_atlas", [] (juce::MemoryBlock& d)
          {
              // Overwrites six bytes at places picked with a fixed seed. The expected message
              // stops after the entry's name, because what is reported depends on which bytes were
              // hit.
              juce::Random random (11);
              for (int i = 0; i < 6; ++i)
                  d[random.nextInt ((int) d.getSize())] = (char) random.nextInt (256);
          }), "its description \"Pencil_brushes_atlas\" of \"Charcoal\"" },
        { "with a description nested a hundred thousand deep", withDescription ("Charcoal_detail_brushes_atlas", replacedBy (deepXml)),
          "its description \"Charcoal_detail_brushes_atlas\" of \"Charcoal\" does not read as a property set" },
        { "with a description that is another property set",
          withDescription ("Charcoal_scumble_1_brushes_atlas", replacedBy ("<?xml version=\"1.0\"?><plist><dict><key>Count</key><string>3</string></dict></plist>")),
          "its description \"Charcoal_scumble_1_brushes_atlas\" of \"Charcoal\" states no number of frames" },
        { "with a description counting more frames than it has", withDescription ("Charcoal_brushes_atlas", withText ("<key>count</key>", "<key>count</key><string>1000</string><key>was</key>")),
          "its description \"Charcoal_brushes_atlas\" of \"Charcoal\" states more frames than it describes" },
        { "with a frame beyond its atlas", withDescription ("Charcoal_diaganol_brushes_atlas", withText ("<key>3_x</key>", "<key>3_x</key><string>100000</string><key>was</key>")),
          "its description \"Charcoal_diaganol_brushes_atlas\" of \"Charcoal\" puts its frame 3 outside the" },
        { "with a frame of no width", withDescription ("Charcoal_background_brushes_atlas", withText ("<key>2_width</key>", "<key>2_width</key><string>0</string><key>was</key>")),
          "its description \"Charcoal_background_brushes_atlas\" of \"Charcoal\" gives its frame 2 no size" },
    };

    // A folder name not yet in use keeps files of an earlier run away, above all from the case
    // whose file must not exist.
    const auto folder = lumivale::test::scratchFolder().getNonexistentChildFile ("damaged-packs", "", false);
    folder.createDirectory();

    for (auto& c : cases)
    {
        // The case "cut in half" becomes cut-in-half.bin, so each case has a path of its own to
        // look for in the message.
        const auto file = folder.getChildFile (juce::String (c.what).replaceCharacter (' ', '-') + ".bin");

        if (c.bytes.has_value())
        {
            // create() has to come first: appending no bytes makes no file, and the empty case
            // would turn into a second missing one.
            ASSERT_TRUE (file.create().wasOk());
            ASSERT_TRUE (file.appendData (c.bytes->getData(), c.bytes->getSize()));
        }
        else if (juce::String (c.what) == "a named pipe")
        {
            // Nobody writes into it: opening it to read would wait for ever.
            ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        }

        resourcepack::setPackFile (file);
        const auto problem = resourcepack::checkPack();
        EXPECT_TRUE (problem.contains (c.mentions)) << c.what << ": " << problem;
        EXPECT_TRUE (problem.contains (file.getFullPathName())) << c.what << ": " << problem;
    }

    // Back to the default pack before the folder goes, so that the reader is not left pointing at
    // a deleted file.
    resourcepack::setPackFile (juce::File());
    folder.deleteRecursively();
}

// A sound pack is not decoded again at the next start; a copy damaged in
// place afterwards, at the same size and with its time set back, still is.
TEST_F (GeneratedPack, APackDamagedInPlaceAfterASoundCheckIsStillFound)
{
    const auto original = resourcepack::findPackFile();
    const auto copy = lumivale::test::scratchFolder().getNonexistentChildFile ("pack", ".bin", false);
    ASSERT_TRUE (original.copyFileTo (copy));
    // Kept so that the time can be put back after the damage, leaving neither time nor size to
    // give the change away.
    const auto written = copy.getLastModificationTime();

    resourcepack::setPackFile (copy);
    // This first check must succeed, for only then is there a sound result that a later check
    // could wrongly reuse.
    EXPECT_EQ (resourcepack::checkPack(), "");

    // The names, locations and sizes of a category run in parallel, so one index serves all three.
    // If Edges_02.png is not found the location stays -1, and the assertion below stops the test
    // before anything is written.
    int64_t location = -1, size = 0;

    for (auto& record : resourcepack::getCategories())
        if (record.name == "Edges")
            for (int i = 0; i < record.entryCount; ++i)
                if (record.entryNames[i] == "Edges_02.png")
                    location = record.entryLocations[(size_t) i], size = record.entrySizes[(size_t) i];

    ASSERT_GT (location, 0);
    {
        // The stream opens the existing file without emptying it, so moving the position
        // overwrites bytes in place. An entry of 1000 bytes at 4000 is hit from 4500 on. The inner
        // block closes the stream, so everything is on disk before the size is read and the time
        // is set.
        juce::FileOutputStream out (copy);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (location + size / 2);
        const juce::MemoryBlock scrawl (256, true);
        out.write (scrawl.getData(), scrawl.getSize());
    }
    // Had the write run past the end, the size alone would betray the change and the test would
    // prove nothing.
    ASSERT_EQ (copy.getSize(), original.getSize());
    // This must follow the closing of the stream, since writing sets a new modification time.
    copy.setLastModificationTime (written);

    resourcepack::setPackFile (copy);
    EXPECT_TRUE (resourcepack::checkPack().contains ("its picture \"Edges_02.png\" of \"Edges\" does not decode"))
        << resourcepack::checkPack();

    resourcepack::setPackFile (juce::File());
    copy.deleteFile();
}

TEST_F (GeneratedPack, AtlasesMatchTheirDescriptionsAtBothSizes)
{
    for (auto& atlas : atlasNames)
    {
        SCOPED_TRACE (atlas.image);
        std::unique_ptr<SxImageRgbaBytes> full (loadResourceRgba ("Charcoal", atlas.image));
        std::unique_ptr<SxImageRgbaBytes> small (loadResourceRgba ("Charcoal_Small", atlas.image));
        const auto frames = framesOf (atlas.description);
        ASSERT_NE (full, nullptr);
        ASSERT_NE (small, nullptr);
        ASSERT_GE (frames.size(), 8u);
        ASSERT_LE (frames.size(), 16u);
        // The small atlas must be exactly a quarter of the full one each way, or dividing a
        // frame's position by 4 would miss its mark.
        EXPECT_EQ (small->width * 4, full->width);
        EXPECT_EQ (small->height * 4, full->height);

        std::set<std::vector<uint8_t>> distinct;

        for (auto& f : frames)
        {
            // An assertion rather than an expectation, because the loops below read pixels at
            // these coordinates without any check of their own.
            ASSERT_TRUE (f.x >= 0 && f.y >= 0 && f.w > 0 && f.h > 0 && f.x + f.w <= full->width && f.y + f.h <= full->height);
            // Multiples of 4 divide without remainder: a frame at x = 512 with a width of 256 lies
            // at 128 with a width of 64 in the small atlas.
            EXPECT_TRUE (f.x % 4 == 0 && f.y % 4 == 0 && f.w % 4 == 0 && f.h % 4 == 0) << "the quarter atlas keeps the layout";
            EXPECT_GE (f.w, f.h) << "the stroke's long axis lies along x";

            // A transparent margin all round, at both sizes, so linear sampling never pulls in a neighbour.
            int borderInk = 0, maxAlpha = 0;
            // Adds up the alpha along all four sides at both sizes. Alpha is not negative, so a
            // sum of 0 means that every border pixel is clear; counting the corners twice does no
            // harm. In the small atlas a frame with y = 64 and h = 128 has its last row at 192 / 4
            // - 1 = 47.
            for (int i = 0; i < f.w; ++i)
                borderInk += alphaAt (*full, f.x + i, f.y) + alphaAt (*full, f.x + i, f.y + f.h - 1);
            for (int j = 0; j < f.h; ++j)
                borderInk += alphaAt (*full, f.x, f.y + j) + alphaAt (*full, f.x + f.w - 1, f.y + j);
            for (int i = 0; i < f.w / 4; ++i)
                borderInk += alphaAt (*small, f.x / 4 + i, f.y / 4) + alphaAt (*small, f.x / 4 + i, (f.y + f.h) / 4 - 1);
            for (int j = 0; j < f.h / 4; ++j)
                borderInk += alphaAt (*small, f.x / 4, f.y / 4 + j) + alphaAt (*small, (f.x + f.w) / 4 - 1, f.y / 4 + j);
            EXPECT_EQ (borderInk, 0);

            // Holds the frame's alpha row by row. Two identical stamps give equal vectors, which
            // the set keeps only once, so its size then falls below the number of frames.
            std::vector<uint8_t> alpha;
            for (int j = 0; j < f.h; ++j)
                for (int i = 0; i < f.w; ++i)
                {
                    alpha.push_back (alphaAt (*full, f.x + i, f.y + j));
                    maxAlpha = std::max (maxAlpha, (int) alpha.back());
                }
            // More than 160 of 255 asks for a clear mark; a faint trace is not enough.
            EXPECT_GT (maxAlpha, 160) << "every frame holds a mark";
            distinct.insert (alpha);
        }

        EXPECT_EQ (distinct.size(), frames.size()) << "no two stamps alike";

        // The small atlas with the full-size description at scale 0.25, as preview renders load it:
        // every frame lands inside the atlas.
        juce::MemoryBlock description;
        ASSERT_TRUE (readResourceData ("Charcoal", atlas.description, description));
        SpriteSheet sheet;
        // release() hands the small image to the sheet, so the unique_ptr no longer frees it and
        // small is null from here on. The scale of 0.25 turns the full-size coordinates of the
        // description into those of the small picture.
        sheet.loadSpriteSheet (small.release(), description.toString(), 0.25f);
        ASSERT_EQ (sheet.getNumFrames(), (int) frames.size());
        for (int i = 0; i < sheet.getNumFrames(); ++i)
        {
            float corners[8];
            sheet.getFrameTexCoords (i, corners);
            for (float c : corners)
                EXPECT_TRUE (c >= 0.0f && c <= 1.0f);
        }
    }
}

TEST_F (GeneratedPack, GrainsTileWithoutSeamsAndSpanTheGreyRange)
{
    for (auto* name : grainNames)
    {
        SCOPED_TRACE (name);
        std::unique_ptr<SxImageAlphaByte> grain (loadResourceAlpha ("Canvas", name));
        ASSERT_NE (grain, nullptr);
        ASSERT_GE (grain->width, 1024);
        ASSERT_GE (grain->height, 1024);

        const int w = grain->width, h = grain->height;
        auto at = [&] (int x, int y) { return (int) grain->getRow (y)[x]; };

        // Starts at the opposite ends, so the first pixel sets both values.
        int lo = 255, hi = 0;
        for (size_t i = 0; i < grain->getNumBytes(); ++i)
        {
            lo = std::min (lo, (int) grain->pixels[i]);
            hi = std::max (hi, (int) grain->pixels[i]);
        }
        EXPECT_LE (lo, 5);
        EXPECT_GE (hi, 250);

        // The step from the last row to the first must look like a step
        // between neighbouring rows inside the tile (woven grains have their
        // largest steps at the threads' edges, and the tile ends at one);
        // the same for columns.
        double largestRowStep = 0, largestColumnStep = 0, wrapRow = 0, wrapColumn = 0;
        // Adds up the differences between two neighbouring rows over the full width and keeps the
        // largest sum. The loop ends before the last row, whose step to the first is measured
        // separately as wrapRow.
        for (int y = 0; y + 1 < h; ++y)
        {
            double step = 0;
            for (int x = 0; x < w; ++x)
                step += std::abs (at (x, y + 1) - at (x, y));
            largestRowStep = std::max (largestRowStep, step);
        }
        for (int x = 0; x + 1 < w; ++x)
        {
            double step = 0;
            for (int y = 0; y < h; ++y)
                step += std::abs (at (x + 1, y) - at (x, y));
            largestColumnStep = std::max (largestColumnStep, step);
        }
        // These sums cover as many pixels as the ones above, so they can be compared without
        // taking averages.
        for (int x = 0; x < w; ++x)
            wrapRow += std::abs (at (x, h - 1) - at (x, 0));
        for (int y = 0; y < h; ++y)
            wrapColumn += std::abs (at (w - 1, y) - at (0, y));

        // The wrap may exceed the largest inner step by 5 %: with 10000 as the largest, up to
        // 10500 passes.
        EXPECT_LE (wrapRow, largestRowStep * 1.05) << "seam between the bottom and top rows";
        EXPECT_LE (wrapColumn, largestColumnStep * 1.05) << "seam between the right and left columns";
    }
}

TEST_F (GeneratedPack, EdgesOverlaysAndPapersHaveTheirCharacter)
{
    // The names come from Edges, which has no aNone, so each of them is expected to have both a
    // full picture and a thumbnail.
    for (auto& name : resourceEntryNames ("Edges", false))
    {
        SCOPED_TRACE (name.toStdString());
        std::unique_ptr<SxImageAlphaByte> edge (loadResourceAlpha ("Edges", name));
        std::unique_ptr<SxImageAlphaByte> thumb (loadResourceAlpha ("Thumbnail_Edges", name));
        ASSERT_NE (edge, nullptr);
        ASSERT_NE (thumb, nullptr);
        // The drawing shows in the middle and the paper at the corners; thumbnails are stored inverted.
        EXPECT_GE (edge->getRow (edge->height / 2)[edge->width / 2], 250);
        EXPECT_LE (edge->getRow (0)[0], 5);
        EXPECT_LE (thumb->getRow (thumb->height / 2)[thumb->width / 2], 5);
        EXPECT_GE (thumb->getRow (0)[0], 250);
        EXPECT_LE (thumb->width, 160);
    }

    for (auto& name : resourceEntryNames ("Artistic_Overlay", false))
    {
        std::unique_ptr<SxImageRgbaBytes> overlay (loadResourceRgba ("Artistic_Overlay", name));
        ASSERT_NE (overlay, nullptr);
        double sum[3] = {};
        // The offset of 1 skips the alpha byte, so the three sums are of the colour channels
        // alone.
        for (int y = 0; y < overlay->height; ++y)
            for (int x = 0; x < overlay->width; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[c] += overlay->getRow (y)[x * 4 + 1 + c];
        // Each channel is judged by itself, its mean having to lie between 122 and 134, so a
        // colour cast fails even if the overall brightness is right.
        for (double s : sum)
            EXPECT_NEAR (s / (overlay->width * overlay->height), 128.0, 6.0) << name << ": neutral at mid grey";
    }

    for (auto& name : resourceEntryNames ("GessoroStudio_CanvasPapers", false))
    {
        std::unique_ptr<SxImageAlphaByte> paper (loadResourceAlpha ("GessoroStudio_CanvasPapers", name));
        ASSERT_NE (paper, nullptr);
        double sum = 0;
        for (size_t i = 0; i < paper->getNumBytes(); ++i)
            sum += paper->pixels[i];
        // The mean over the whole paper must be above 170 of 255; single dark pixels are allowed.
        EXPECT_GT (sum / (double) paper->getNumBytes(), 170.0) << name << ": a light paper";
    }
}

TEST_F (GeneratedPack, PapersLoadWidenedTheirCanvasIsAFineWeaveAndNoTileShowsAgain)
{
    // Correlation of a grain with itself moved by (dx, dy), wrapping.
    auto correlation = [] (const SxImageAlphaByte& g, int dx, int dy)
    {
        // Taking the mean away first keeps the common brightness from counting as likeness. Two
        // unrelated patterns then come out near 0 and identical ones at 1.
        double mean = 0.0;
        for (size_t i = 0; i < g.getNumBytes(); ++i)
            mean += g.pixels[i];
        mean /= (double) g.getNumBytes();

        double product = 0.0, square = 0.0;
        // Only every third row is used, which cuts the work to a third, while all columns are
        // kept.
        for (int y = 0; y < g.height; y += 3)
            for (int x = 0; x < g.width; ++x)
            {
                const double a = g.getRow (y)[x] - mean;
                // The remainders bring a moved position back into the image: with a width of 1024,
                // x = 1000 moved by 50 reads column 26.
                product += a * (g.getRow ((y + dy) % g.height)[(x + dx) % g.width] - mean);
                square += a * a;
            }
        return product / square;
    };

    for (auto* name : grainNames)
    {
        SCOPED_TRACE (name);
        // Both pointers belong to the loaders' caches and must not be freed here, unlike the
        // images other tests hold in a unique_ptr.
        const auto* tile = loadResourceGrayCached ("Canvas", name);
        const auto* grain = loadPaperGrainCached (name);
        ASSERT_NE (tile, nullptr);
        ASSERT_NE (grain, nullptr);
        // Getting the same address again shows that the widened grain is kept and not built anew
        // for each caller.
        EXPECT_EQ (grain, loadPaperGrainCached (name)) << "made once";
        EXPECT_EQ (grain->width, 2 * tile->width);
        EXPECT_EQ (grain->height, 2 * tile->height);

        const bool woven = juce::String (name).startsWith ("Canvas");

        // A woven grain's threads keep their rhythm across the copies; the
        // others do not show the pack's tile again one tile further on.
        if (! woven)
        {
            // If the grain were just the tile laid two by two, moving it by one tile would match
            // exactly and give 1. A value under 0.25 shows that the copies differ.
            EXPECT_LT (correlation (*grain, tile->width, 0), 0.25);
        }

        // The canvas is a fine weave: its pattern comes round again within a
        // few grain pixels, not the tens of a coarse lattice.
        if (woven)
        {
            // Looks for the first shift that matches better than both of its neighbours. If shifts
            // of 7, 8 and 9 give 0.3, 0.5 and 0.4, the answer is 8. It starts at 2 because a shift
            // of 0 matches perfectly and the slope down from there is no peak; 0 means that none
            // was found below 64.
            int firstPeak = 0;
            for (int lag = 2; lag < 64 && firstPeak == 0; ++lag)
                if (correlation (*tile, lag, 0) > correlation (*tile, lag - 1, 0)
                     && correlation (*tile, lag, 0) > correlation (*tile, lag + 1, 0))
                    firstPeak = lag;

            // Needed besides the upper limit, which a result of 0 for "no peak" would also pass.
            EXPECT_GT (firstPeak, 0);
            EXPECT_LE (firstPeak, 16);
        }
    }
}

// Threads all equally thick and evenly spaced laid a square grid over every
// flat area of a canvas paper: a few threads on, the weave as it is laid is
// out of step with itself.
TEST_F (GeneratedPack, ACanvasWeaveDriftsOutOfStepWithinAFewThreads)
{
    // Correlation of a window of the grain with the same window moved by lag
    // along x or y, each less its mean over a weave's period about it: the
    // cloth's slow mottling is no part of the weave.
    auto correlation = [] (const SxImageAlphaByte& g, int lag, bool alongX, int period)
    {
        // The part of the grain that is read: the window, the shift and a border of r on either
        // side for the local mean. A period of 16 and a lag of 32 give r = 8 and 256 + 32 + 16 + 1
        // = 305 pixels each way, which the grain must have.
        const int size = 256, r = period / 2, span = size + lag + 2 * r + 1;
        // A table of running sums, one row and one column larger than the area; those extra zeros
        // spare the first row and column a special case.
        std::vector<double> sums ((size_t) (span + 1) * (size_t) (span + 1), 0.0);
        auto sumAt = [&] (int x, int y) -> double& { return sums[(size_t) y * (size_t) (span + 1) + (size_t) x]; };

        // Each entry becomes the sum of all pixels above and to the left of it. The part counted
        // by both neighbours is taken off once.
        for (int y = 0; y < span; ++y)
            for (int x = 0; x < span; ++x)
                sumAt (x + 1, y + 1) = g.getRow (y)[x] + sumAt (x, y + 1) + sumAt (x + 1, y) - sumAt (x, y);

        // A pixel less the mean of the square around it. The coordinates move in by r so that the
        // square stays inside the table: detail (0, 0) with r = 8 reads pixel (8, 8) and averages
        // columns and rows 0 to 16, which is 289 pixels.
        auto detail = [&] (int x, int y)
        {
            x += r;
            y += r;
            // Four reads give the sum of the square whatever its size, so the cost does not grow
            // with the period.
            const double box = sumAt (x + r + 1, y + r + 1) - sumAt (x - r, y + r + 1) - sumAt (x + r + 1, y - r) + sumAt (x - r, y - r);
            return g.getRow (y)[x] - box / ((2 * r + 1) * (2 * r + 1));
        };

        double product = 0.0, a2 = 0.0, b2 = 0.0;

        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // The same lag is applied along one axis only, so the two directions of the
                // threads are judged apart.
                const double a = detail (x, y), b = alongX ? detail (x + lag, y) : detail (x, y + lag);
                product += a * b;
                a2 += a * a;
                b2 += b * b;
            }

        // The moved window holds other pixels and may have a stronger or weaker contrast, so both
        // windows' strengths go into the divisor. The result is 1 for a perfect match.
        return product / std::sqrt (a2 * b2);
    };

    // The pack's woven grains and their threads across a tile.
    const struct { const char* name; int threads; } woven[] = { { "Canvas_2_Large_t", 128 }, { "Canvas_Small_t", 192 } };

    for (const auto& w : woven)
    {
        SCOPED_TRACE (w.name);
        const auto* tile = loadResourceGrayCached ("Canvas", w.name);
        const auto* grain = loadPaperGrainCached (w.name);
        ASSERT_NE (tile, nullptr);
        ASSERT_NE (grain, nullptr);
        // A plain weave comes round every two threads. Laid straight and
        // evenly it kept about two thirds of its likeness one round on, and
        // nearly half of it two rounds on.
        const double period = 2.0 * tile->width / w.threads;
        // A tile 1024 wide with 128 threads has a period of 16; with 192 threads it is 10.67,
        // rounded to 11. This whole number sets the size of the local mean.
        const int r = (int) std::lround (period);

        // Each direction has to pass by itself, since threads even in one of them alone would
        // still show as lines.
        for (bool alongX : { true, false })
        {
            SCOPED_TRACE (alongX ? "along x" : "along y");
            EXPECT_LT (correlation (*grain, (int) std::lround (period), alongX, r), 0.55);
            // The period is doubled before rounding: 10.67 gives 21, whereas doubling the rounded
            // 11 would give 22 and measure beside the peak.
            EXPECT_LT (correlation (*grain, (int) std::lround (2.0 * period), alongX, r), 0.33);
        }
    }
}

