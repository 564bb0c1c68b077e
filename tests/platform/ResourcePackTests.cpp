/*
 * Builds small resource packs byte by byte, points the pack reader at them and checks what comes
 * back. makePack lays out a well-formed pack, usePack writes it to a new file and makes it the
 * pack in use, and read or the image loaders then fetch entries by category and name. Tests of
 * damaged packs patch the bytes of a good one or write the index themselves, since makePack works
 * out correct ranges on its own. The pack in use is shared by the whole process, so a test chooses
 * its pack before reading and TearDown clears the choice.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "platform/PaperGrainTiling.h"
#include "platform/SxResourcePack.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include <cstdlib>

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Lowest byte first: 258 becomes 2, 1 and six zeros. The cast to unsigned keeps the shifts
    // well defined for a negative value.
    void appendInt64 (Bytes& out, int64_t value)
    {
        for (int i = 0; i < 8; ++i)
            out.push_back ((uint8_t) ((uint64_t) value >> (8 * i)));
    }

    void appendText (Bytes& out, const std::string& text)
    {
        out.insert (out.end(), text.begin(), text.end());
        out.push_back (0);
    }

    struct Entry { std::string name; Bytes data; };
    // A rawValue that is not empty goes into the index as it stands, and the entries are then
    // ignored.
    struct Category { std::string name; std::vector<Entry> entries; std::string rawValue = {}; };

    // Nothing is escaped, so a key or value must not hold characters such as < or &.
    std::string plistEntry (const std::string& key, const std::string& value)
    {
        return "<key>" + key + "</key><string>" + value + "</string>";
    }

    // A pack written by hand from the file's rules: header, entries, then the
    // index (count, then key and value texts each ended by a zero byte).
    Bytes makePack (const std::vector<Category>& categories, int version, bool writeVersion = true)
    {
        // The first eight bytes are kept free for the index position, which is known only once the
        // entries are written. The first entry therefore starts at 8.
        Bytes file (8, 0);
        std::vector<std::pair<std::string, std::string>> index;

        if (writeVersion)
            index.push_back ({ "binaryFileVersion", std::to_string (version) });

        for (auto& category : categories)
        {
            if (! category.rawValue.empty())
            {
                index.push_back ({ category.name, category.rawValue });
                continue;
            }

            std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist><dict>"
                              + plistEntry ("Count", std::to_string (category.entries.size()));

            for (size_t i = 0; i < category.entries.size(); ++i)
            {
                auto& entry = category.entries[i];
                // Location is the file's size at this moment, so the text has to be made before
                // the entry's bytes are appended below.
                plist += plistEntry ("Name" + std::to_string (i), entry.name)
                       + plistEntry ("Location" + std::to_string (i), std::to_string (file.size()))
                       + plistEntry ("Size" + std::to_string (i), std::to_string (entry.data.size()));

                // From version 1 on, each byte is combined with the key byte by exclusive or;
                // doing the same again gives the byte back. Names and index stay plain.
                for (auto b : entry.data)
                    file.push_back (version >= 1 ? (uint8_t) (b ^ resourcePackKeyByte) : b);
            }

            index.push_back ({ category.name, plist + "</dict></plist>" });
        }

        Bytes indexBytes;
        const auto count = (uint32_t) index.size();
        for (int i = 0; i < 4; ++i)
            indexBytes.push_back ((uint8_t) (count >> (8 * i)));
        for (auto& [key, value] : index)
        {
            appendText (indexBytes, key);
            appendText (indexBytes, value);
        }

        // Taken before anything more is appended: the position points at the eight-byte index
        // length, and the index follows it. The length does not count its own eight bytes.
        const auto indexPosition = (int64_t) file.size();
        for (int i = 0; i < 8; ++i)
            file[(size_t) i] = (uint8_t) ((uint64_t) indexPosition >> (8 * i));
        appendInt64 (file, (int64_t) indexBytes.size());
        file.insert (file.end(), indexBytes.begin(), indexBytes.end());
        return file;
    }

    Bytes pngOf (const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        auto* p = (const uint8_t*) out.getData();
        return Bytes (p, p + out.getDataSize());
    }

    class ResourcePack : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // Clears the choice as well as the files, or a later test would still be pointed at a
            // pack that is gone.
            resourcepack::setPackFile (juce::File());
            folder.deleteRecursively();
        }

        juce::File usePack (const Bytes& bytes)
        {
            folder.createDirectory();
            // A name not yet in use gives a second pack in the same test a path of its own instead
            // of overwriting the first.
            auto file = folder.getNonexistentChildFile ("pack", ".bin", false);
            file.replaceWithData (bytes.data(), bytes.size());
            resourcepack::setPackFile (file);
            return file;
        }

        // A failed read comes back as the two marker bytes of notFound, which keeps it apart from
        // an entry that is merely empty. No entry in these tests may hold exactly those bytes.
        static Bytes read (const juce::String& category, const juce::String& entry)
        {
            std::unique_ptr<uint8_t[]> data;
            int size = -1;
            if (! readResourceBytes (category, entry, data, size))
                return { 0xde, 0xad };
            return Bytes (data.get(), data.get() + size);
        }

        // Just a free name at first; the folder comes into being with the first usePack.
        juce::File folder = lumivale::test::scratchFolder().getNonexistentChildFile ("lumivale-pack-test", "", false);
    };

    // Must stay equal to what read returns on failure.
    const Bytes notFound { 0xde, 0xad };
}

// The short form drops the folders and the last extension, so "a.b.c" answers to "a.b" but not to
// "a". A leading dot starts no extension, and a dot in a folder's name does not count. A request
// with the wrong extension finds nothing, and case matters.
TEST_F (ResourcePack, EntryNamesMatchWholeOrShortForm)
{
    usePack (makePack ({ { "Canvas", { { "Charcoal_Uneven_t.png", { 1 } },
                                       { "papers/Canvas_Small_t.jpg", { 2 } },
                                       { "a.b.c", { 3 } },
                                       { ".hidden", { 4 } },
                                       { "dir.v2/plain", { 5 } } } } }, 0));

    struct Case { const char* request; Bytes expected; };
    const Case cases[] = {
        { "Charcoal_Uneven_t", { 1 } },
        { "Charcoal_Uneven_t.png", { 1 } },
        { "Charcoal_Uneven_t.jpg", notFound },
        { "charcoal_uneven_t", notFound },
        { "Canvas_Small_t", { 2 } },
        { "papers/Canvas_Small_t.jpg", { 2 } },
        { "a.b", { 3 } },
        { "a", notFound },
        { ".hidden", { 4 } },
        { "plain", { 5 } },
        { "Missing", notFound },
    };

    for (auto& c : cases)
        EXPECT_EQ (read ("Canvas", c.request), c.expected) << c.request;

    EXPECT_EQ (read ("canvas", "Charcoal_Uneven_t"), notFound);
}

TEST_F (ResourcePack, CountsAndNames)
{
    usePack (makePack ({ { "Edges", { { "aNone.png", { 1 } }, { "Edges_01.png", { 2 } }, { "Edges_01.jpg", { 3 } } }, {} },
                         { "Other", { { "x.png", { 9 } } }, {} },
                         { "Notes", {}, "just text" } }, 0));

    EXPECT_EQ (resourceEntryCount ("Edges"), 3);
    // Short names may repeat: both Edges_01 files are listed, in the order of the pack.
    EXPECT_EQ (resourceEntryNames ("Edges", false), juce::StringArray ({ "aNone", "Edges_01", "Edges_01" }));
    EXPECT_EQ (resourceEntryNames ("Edges", true), juce::StringArray ({ "aNone.png", "Edges_01.png", "Edges_01.jpg" }));
    EXPECT_EQ (read ("Edges", "Edges_01"), Bytes { 2 }) << "the first match wins";
    EXPECT_EQ (read ("Edges", "Edges_01.jpg"), Bytes { 3 });

    // The version key and Notes are in the index, but their values are plain text and not a list
    // of entries, so they count as empty categories.
    EXPECT_EQ (resourceEntryCount ("binaryFileVersion"), 0);
    EXPECT_EQ (resourceEntryCount ("Notes"), 0);
    EXPECT_EQ (resourceEntryCount ("Nothing"), 0);
    EXPECT_TRUE (resourceEntryNames ("Nothing", true).isEmpty());

    const auto& categories = resourcepack::getCategories();
    // The three categories plus the version key, which makePack writes first; Notes is therefore
    // number 3.
    ASSERT_EQ (categories.size(), 4u);
    EXPECT_EQ (categories[0].name, "binaryFileVersion");
    EXPECT_EQ (categories[0].rawText, "0");
    EXPECT_EQ (categories[3].rawText, "just text");
}

TEST_F (ResourcePack, VersionDecidesWhetherBytesAreUnscrambled)
{
    // The key byte itself is stored as zero from version 1 on, and a zero byte is stored as the
    // key byte, so neither may end or alter an entry.
    const Bytes stored { 0x00, 0x5a, 0xff, resourcePackKeyByte };

    for (int version : { 0, 1, 2 })
    {
        usePack (makePack ({ { "C", { { "e.bin", stored } } } }, version));
        EXPECT_EQ (resourcepack::getPackVersion(), version);
        EXPECT_EQ (read ("C", "e"), stored) << version;

        // The old content shows that a successful read replaces the block and does not append to
        // it.
        juce::MemoryBlock block ("old", 3);
        ASSERT_TRUE (readResourceData ("C", "e.bin", block));
        EXPECT_EQ (Bytes ((const uint8_t*) block.getData(), (const uint8_t*) block.getData() + block.getSize()), stored);

        // A failed read must leave the caller's block as it was.
        juce::MemoryBlock untouched ("old", 3);
        EXPECT_FALSE (readResourceData ("C", "nope", untouched));
        EXPECT_EQ (untouched, juce::MemoryBlock ("old", 3));
    }

    // A pack without the version key stores its bytes as they are.
    usePack (makePack ({ { "C", { { "e.bin", stored } } } }, 0, false));
    EXPECT_EQ (read ("C", "e"), stored);
}

TEST_F (ResourcePack, ImagesAndTheGreyCache)
{
    juce::Image picture (juce::Image::ARGB, 2, 1, true);
    // The two pixels tell a plain average from a weighted one: (255 + 0 + 1) / 3 is 85 after
    // rounding down, and (30 + 60 + 90) / 3 is 60. The RGBA bytes are expected with alpha first,
    // then red, green and blue.
    picture.setPixelAt (0, 0, juce::Colour ((uint8_t) 255, 0, 1, (uint8_t) 255));
    picture.setPixelAt (1, 0, juce::Colour ((uint8_t) 30, 60, 90, (uint8_t) 255));

    auto file = usePack (makePack ({ { "Canvas", { { "Grain_t.png", pngOf (picture) }, { "Broken.png", { 1, 2, 3 } } } } }, 1));

    std::unique_ptr<SxImageRgbaBytes> rgba (loadResourceRgba ("Canvas", "Grain_t"));
    ASSERT_NE (rgba, nullptr);
    // A count of one means that nobody else holds the picture, so the unique_ptr may delete it.
    EXPECT_EQ (rgba->getReferenceCount(), 1);
    EXPECT_EQ (Bytes (rgba->pixels, rgba->pixels + 8), (Bytes { 255, 255, 0, 1, 255, 30, 60, 90 }));

    std::unique_ptr<SxImageAlphaByte> gray (loadResourceAlpha ("Canvas", "Grain_t"));
    ASSERT_NE (gray, nullptr);
    EXPECT_EQ (Bytes (gray->pixels, gray->pixels + 2), (Bytes { 85, 60 }));

    // This pointer belongs to the cache, so unlike the two pictures above it is not put in a
    // unique_ptr.
    auto* cached = loadResourceGrayCached ("Canvas", "Grain_t");
    ASSERT_NE (cached, nullptr);
    EXPECT_EQ (Bytes (cached->pixels, cached->pixels + 2), (Bytes { 85, 60 }));

    // The second request is served from the cache: the pack is not read again.
    file.deleteFile();
    // Comparing pointers, not pixels, proves that it is the same picture and not a second
    // decoding.
    EXPECT_EQ (loadResourceGrayCached ("Canvas", "Grain_t"), cached);
    EXPECT_EQ (loadResourceGrayCached ("Canvas", "Other"), nullptr);
}

TEST_F (ResourcePack, MissingOrUndecodableEntriesGiveNothing)
{
    // A PNG header announcing 100000 x 100000 pixels must be refused before any allocation.
    Bytes hugePng { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                    0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0, 8, 6, 0, 0, 0, 0, 0, 0, 0 };
    // A GIF that announces 1 x 1 pixels and ends without any image data.
    Bytes gif { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';' };

    usePack (makePack ({ { "C", { { "text.txt", { 'h', 'i' } }, { "huge.png", hugePng }, { "anim.gif", gif } } } }, 1));

    for (auto [category, entry] : { std::pair { "C", "text" }, { "C", "huge" }, { "C", "anim" }, { "C", "nothing" }, { "D", "text" } })
    {
        EXPECT_FALSE (readResourceImage (category, entry).isValid()) << entry;
        EXPECT_EQ (loadResourceRgba (category, entry), nullptr) << entry;
        EXPECT_EQ (loadResourceAlpha (category, entry), nullptr) << entry;
        EXPECT_EQ (loadResourceGrayCached (category, entry), nullptr) << entry;
    }
}

TEST_F (ResourcePack, BrokenPacksFailCleanly)
{
    const auto good = makePack ({ { "C", { { "e.bin", { 7, 8 } } } } }, 1);
    // The header takes 8 bytes and the entry 2, so the index length sits at 10 and the index
    // itself at 18.
    const size_t indexPosition = 8 + 2;

    // Takes the pack by value, so good stays whole for the next case.
    auto withInt64At = [] (Bytes bytes, size_t at, int64_t value)
    {
        for (int i = 0; i < 8; ++i)
            bytes[at + (size_t) i] = (uint8_t) ((uint64_t) value >> (8 * i));
        return bytes;
    };

    struct Case { const char* what; Bytes pack; };
    // Each pack breaks one thing. Cutting 3 bytes off the end leaves an index length that runs 3
    // bytes too far. A position of 1 << 32 has a low word of zero, which would place the index on
    // the header itself.
    const Case cases[] = {
        { "empty file", {} },
        { "header cut short", Bytes (good.begin(), good.begin() + 5) },
        { "index cut short", Bytes (good.begin(), good.end() - 3) },
        { "index position past the end", withInt64At (good, 0, (int64_t) good.size()) },
        { "negative index position", withInt64At (good, 0, -16) },
        { "index position in the high word only", withInt64At (good, 0, (int64_t) 1 << 32) },
        { "index length past the end", withInt64At (good, indexPosition, 1 << 30) },
        { "negative index length", withInt64At (good, indexPosition, -1) },
        { "zero index length", withInt64At (good, indexPosition, 0) },
    };

    for (auto& c : cases)
    {
        usePack (c.pack);
        EXPECT_EQ (resourceEntryCount ("C"), 0) << c.what;
        EXPECT_TRUE (resourceEntryNames ("C", true).isEmpty()) << c.what;
        EXPECT_EQ (read ("C", "e"), notFound) << c.what;
        EXPECT_EQ (loadResourceRgba ("C", "e"), nullptr) << c.what;
    }

    // Only the low 32 bits of the header words count.
    usePack (withInt64At (good, 0, ((int64_t) 5 << 32) | (int64_t) indexPosition));
    // The position was stored as 5 in the high word and 10 in the low one, and is read as 10.
    EXPECT_EQ (read ("C", "e"), (Bytes { 7, 8 }));

    resourcepack::setPackFile (folder.getChildFile ("does-not-exist.bin"));
    EXPECT_EQ (resourceEntryCount ("C"), 0);
    EXPECT_EQ (read ("C", "e"), notFound);
}

TEST_F (ResourcePack, EntryRangesOutsideTheFileAreNotFound)
{
    // Takes the count as free text, so that it can disagree with the entries or be no number at
    // all.
    auto categoryXml = [] (const std::string& count, const std::string& entries)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist><dict>" + plistEntry ("Count", count) + entries + "</dict></plist>";
    };
    auto entry = [] (int i, const std::string& name, const std::string& location, const std::string& size)
    {
        const auto n = std::to_string (i);
        return plistEntry ("Name" + n, name) + plistEntry ("Location" + n, location) + plistEntry ("Size" + n, size);
    };

    // Entry bytes 1, 2, 3 at position 8; the pack is about 400 bytes long.
    const std::string good = "8";
    // The pack check names an entry outside the file first; these packs also
    // lack every entry the media need.
    struct Case { const char* what; std::string xml; Bytes expected; int count; bool outside; };
    // Adding 2147483600 to itself wraps to -96 in 32 bits, which would look like a place before
    // the end of the file. With a bad and a good entry of the same name, the search goes on to the
    // good one. The huge count is expected to come down to 4, the number of keys in that list:
    // Count, Name0, Location0 and Size0. Name00 is not the key Name0, so that entry counts but has
    // no name to be found by.
    const Case cases[] = {
        { "in range", categoryXml ("1", entry (0, "e", good, "3")), { 1, 2, 3 }, 1, false },
        { "size past the end", categoryXml ("1", entry (0, "e", good, "100000")), notFound, 1, true },
        { "negative location", categoryXml ("1", entry (0, "e", "-4", "3")), notFound, 1, true },
        { "negative size", categoryXml ("1", entry (0, "e", good, "-3")), notFound, 1, true },
        { "location + size overflows", categoryXml ("1", entry (0, "e", "2147483600", "2147483600")), notFound, 1, true },
        { "bad entry, then a good one", categoryXml ("2", entry (0, "e", "99999", "3") + entry (1, "e", good, "2")), { 1, 2 }, 2, true },
        { "huge count", categoryXml ("2147483647", entry (0, "e", good, "3")), { 1, 2, 3 }, 4, false },
        { "negative count", categoryXml ("-5", entry (0, "e", good, "3")), notFound, 0, false },
        { "count of text", categoryXml ("many", entry (0, "e", good, "3")), notFound, 0, false },
        { "keys with leading zeros", categoryXml ("1", plistEntry ("Name00", "e") + plistEntry ("Location0", good) + plistEntry ("Size0", "3")), notFound, 1, false },
        { "not XML", "<plist><dict>", notFound, 0, false },
    };

    for (auto& c : cases)
    {
        Bytes file (8, 0);
        file.insert (file.end(), { 1, 2, 3 });
        // One key in the index and no version among them, so the bytes 1, 2, 3 are read as they
        // are stored.
        Bytes index { 1, 0, 0, 0 };
        appendText (index, "C");
        appendText (index, c.xml);
        // Always 11 here: 8 bytes of header and 3 of entry data.
        const auto position = (int64_t) file.size();
        for (int i = 0; i < 8; ++i)
            file[(size_t) i] = (uint8_t) ((uint64_t) position >> (8 * i));
        appendInt64 (file, (int64_t) index.size());
        file.insert (file.end(), index.begin(), index.end());

        usePack (file);
        EXPECT_EQ (read ("C", "e"), c.expected) << c.what;
        EXPECT_EQ (resourceEntryCount ("C"), c.count) << c.what;
        EXPECT_EQ (resourceEntryNames ("C", true).size(), c.count) << c.what;
        const auto problem = resourcepack::checkPack();
        EXPECT_TRUE (problem.contains (c.outside ? "lies past the end of the file" : "lacks the entry")) << c.what << ": " << problem;
    }
}

TEST_F (ResourcePack, PackIsFoundByOverrideEnvironmentOrExecutableFolder)
{
    // Neither file is made, so the lookup has to return the chosen path without asking whether it
    // exists.
    auto chosen = folder.getChildFile ("chosen.bin");
    auto fromEnvironment = folder.getChildFile ("env.bin");
    const auto besideExecutable = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                      .getParentDirectory().getChildFile ("Lumivale.bin");

    // Set before the explicit choice, so that the first check shows the choice winning over the
    // variable.
    setenv ("LUMIVALE_RESOURCE_PACK", fromEnvironment.getFullPathName().toRawUTF8(), 1);
    resourcepack::setPackFile (chosen);
    EXPECT_EQ (resourcepack::findPackFile(), chosen);

    resourcepack::setPackFile (juce::File());
    EXPECT_EQ (resourcepack::findPackFile(), fromEnvironment);

    unsetenv ("LUMIVALE_RESOURCE_PACK");
    // Whether a pack lies beside the test program depends on the build folder; without one, just
    // the file name can be checked.
    if (besideExecutable.existsAsFile())
        EXPECT_EQ (resourcepack::findPackFile(), besideExecutable);
    else
        EXPECT_EQ (resourcepack::findPackFile().getFileName(), "Lumivale.bin");
}

TEST_F (ResourcePack, WidenedGrainsAreThoseOfThePackInUse)
{
    // The widened grains are kept for the process; a tool or test that
    // points the reader at another pack must get that pack's papers.
    for (const int grey : { 40, 200 })
    {
        // An even grey stays the same however the tile is widened or scaled, so a wrong value can
        // come only from the wrong pack. The entry has the same name in both rounds, and 40 and
        // 200 are far enough apart for a stale grain to fail the tolerance of 1.
        juce::Image tile (juce::Image::ARGB, 64, 64, true);
        tile.clear (tile.getBounds(), juce::Colour ((uint8_t) grey, (uint8_t) grey, (uint8_t) grey));
        usePack (makePack ({ { "Canvas", { { "Plain_t.png", pngOf (tile) } } } }, 1));

        const auto* grain = loadPaperGrainCached ("Plain_t");
        ASSERT_NE (grain, nullptr);
        EXPECT_NEAR (grain->getRow (0)[0], grey, 1);

        // The grain for a reduced scale is asked for separately, as it too must follow the change
        // of pack.
        const auto scaled = loadPaperGrainForScale ("Plain_t", 0.25f, 4000);
        ASSERT_TRUE (scaled.fitted);
        ASSERT_NE (scaled.grain, nullptr);
        EXPECT_NEAR (scaled.grain->getRow (0)[0], grey, 1);
    }
}
