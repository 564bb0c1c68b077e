/*
 * Reads the program's pictures and data out of one pack file. The first access finds the file and
 * loads its index into a shared state; lookups then search the categories held there and open the
 * file again for an entry's bytes. Gray pictures can be kept in a cache that belongs to the same
 * state. A separate check goes through the index, the needed entries and the pictures, and records
 * packs that passed in the user's cache folder. Setting another pack file drops the whole state,
 * so references into it must not be kept across that call.
 */
#include "SxResourcePack.h"
#include "AtlasDescriptionCheck.h"
#include "ImageFileReader.h"
#include "SxProductFolders.h"
#include "foundation/InstalledData.h"
#include "foundation/PlatformHelpers.h"
#include "foundation/ProductNames.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "foundation/UntrustedFileInputStream.h"
#include "foundation/SxXmlReader.h"
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <unordered_map>
#include <zlib.h>

namespace
{
    // Pictures larger than this are refused before decoding: the pack's own
    // are at most a few thousand pixels a side.
    constexpr int maxDecodedSide = 16384;
    constexpr int64_t maxDecodedPixels = (int64_t) 8192 * 8192;
    // Positions in the pack are signed 32-bit numbers: nothing past 2 GB is reachable.
    constexpr int64_t maxPackBytes = (int64_t) 1 << 31;

    // Everything known of one pack file. The once flags cannot be set back, so another file needs
    // a new PackState. Once the index is loaded the entry tables no longer change, which lets
    // threads read them without a lock.
    struct PackState
    {
        std::once_flag indexLoaded;
        juce::File file;
        int64_t fileSize = 0;
        int version = 0;
        std::vector<ResourcePackCategory> categories;
        SxGrayImageCache grayCache;
        // Why the index could not be read; empty when it was.
        juce::String indexProblem;
        std::once_flag packChecked;
        juce::String packProblem;
    };

    std::mutex stateLock;
    std::unique_ptr<PackState> currentState;
    juce::File packFileOverride;
    std::atomic<int> packGeneration { 0 };

    // The lock covers making the state, not its use; the reference outlives the lock and holds
    // until setPackFile replaces the state.
    PackState& getState()
    {
        const std::lock_guard<std::mutex> guard (stateLock);

        if (currentState == nullptr)
            currentState = std::make_unique<PackState>();

        return *currentState;
    }

    // Keeps the low 32 bits as a signed number: 0x0000000100000010 gives 16, and 0x80000000 gives
    // a negative number, which the range checks in loadIndex refuse.
    int32_t lowWord (int64_t value) noexcept
    {
        return (int32_t) (uint32_t) ((uint64_t) value & 0xffffffffu);
    }

    // "Name12" with prefix "Name" gives 12; -1 unless the rest is a plain
    // decimal number without leading zeros, as the writer spells indices.
    int parseIndexedKey (const juce::String& key, const char* prefix)
    {
        if (! key.startsWith (prefix))
            return -1;

        const auto digits = key.substring ((int) strlen (prefix));

        // Nine digits at most keep the value inside an int, as 999999999 is below 2147483647.
        // "Name0" gives 0, while "Name07" and "Name" give -1.
        if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789")
            || (digits.length() > 1 && digits[0] == '0'))
            return -1;

        return digits.getIntValue();
    }

    // Turns one index value into a category. The value is itself a property list with a Count and
    // numbered Name, Location and Size keys; one that is not XML is kept whole in rawText instead.
    ResourcePackCategory readCategory (const juce::String& key, const juce::String& value)
    {
        ResourcePackCategory record;
        record.name = key;

        auto xml = parseUntrustedXml (value);

        if (xml == nullptr)
        {
            record.rawText = value;
            return record;
        }

        SxPropertySet set;
        set.loadFromPlist (*xml);
        const auto& props = set.getAllProperties();

        // A count the set cannot back with keys is cut to what it holds, so a
        // lying count neither allocates nor loops beyond the data.
        const int count = juce::jlimit (0, props.size(), set.getIntValue ("Count", 0));

        record.entryCount = count;
        record.entryNames.ensureStorageAllocated (count);
        // All three tables get count rows before the numbered keys are read, so an entry lacking a
        // key has an empty name, location 0 or size 0, and the indices stay aligned.
        for (int i = 0; i < count; ++i)
            record.entryNames.add ({});
        record.entrySizes.assign ((size_t) count, 0);
        record.entryLocations.assign ((size_t) count, 0);

        // One pass over the keys instead of a lookup per key, which would be
        // quadratic in the number of entries.
        for (int p = 0; p < props.size(); ++p)
        {
            const auto& k = props.getAllKeys()[p];
            const auto& v = props.getAllValues()[p];
            int i;

            // An index at or past count matches no branch and is ignored: with a count of 2,
            // "Name2" sets nothing.
            if ((i = parseIndexedKey (k, "Name")) >= 0 && i < count)
                record.entryNames.set (i, v);
            else if ((i = parseIndexedKey (k, "Location")) >= 0 && i < count)
                record.entryLocations[(size_t) i] = v.getIntValue();
            else if ((i = parseIndexedKey (k, "Size")) >= 0 && i < count)
                record.entrySizes[(size_t) i] = v.getIntValue();
        }

        return record;
    }

    // The first 8 bytes of the file give the index's position; at that position 8 bytes give its
    // length, followed by the index itself. Each number is checked against the file size before it
    // is used. The state gets its size, version and categories only at the end, so a failed load
    // leaves no categories to search.
    void loadIndex (PackState& state)
    {
        state.file = resourcepack::findPackFile();

        // Only a regular file is opened: a pipe there would hold the reader for ever.
        UntrustedFileInputStream in;
        const auto openProblem = in.open (state.file, maxPackBytes);

        if (openProblem.isNotEmpty())
        {
            // Told by whoever checks the pack (checkPack), in its own words.
            state.indexProblem = state.file.exists() ? "cannot be read (" + openProblem + ")" : juce::String ("is missing");
            return;
        }

        const int64_t size = in.getTotalLength();
        // Set ahead so that each early return below leaves the pack marked as damaged; it is
        // cleared once the index has yielded properties.
        state.indexProblem = "is damaged: its index cannot be read";

        if (size < 16)
            return;

        const int32_t indexPosition = lowWord (in.readInt64());

        // The position must lie after the first number and leave 8 bytes for the length: in a file
        // of 100 bytes, 8 to 92 pass.
        if (indexPosition < 8 || (int64_t) indexPosition > size - 8 || ! in.setPosition (indexPosition))
            return;

        const int32_t indexLength = lowWord (in.readInt64());

        // The rest of the file must hold the whole index: with 100 bytes and the index at 60, that
        // is at most 100 - 60 - 8 = 32. This also bounds the allocation below.
        if (indexLength <= 0 || (int64_t) indexLength > size - indexPosition - 8)
            return;

        juce::MemoryBlock block ((size_t) indexLength);

        if (in.read (block.getData(), indexLength) != indexLength)
            return;

        SxPropertySet index;
        juce::MemoryInputStream indexStream (block, false);
        index.loadFromStream (indexStream);

        if (index.getAllProperties().size() == 0)
            return;

        state.indexProblem.clear();

        const auto& props = index.getAllProperties();
        std::vector<ResourcePackCategory> categories;
        categories.reserve ((size_t) props.size());

        for (int i = 0; i < props.size(); ++i)
            categories.push_back (readCategory (props.getAllKeys()[i], props.getAllValues()[i]));

        state.fileSize = size;
        state.version = index.getIntValue ("binaryFileVersion", 0);
        state.categories = std::move (categories);
    }

    // The index is loaded after getState has let go of stateLock, because loadIndex calls
    // findPackFile, which takes the same lock; holding it here would block for ever. Threads
    // arriving during the load wait in call_once until the tables are complete.
    PackState& getLoadedState()
    {
        auto& state = getState();
        std::call_once (state.indexLoaded, [&state] { loadIndex (state); });
        return state;
    }

    // A request is either the full stored name or its short form: "papers/Sand.png" answers to
    // itself and to "Sand", but not to "Sand.png".
    bool nameMatches (const juce::String& storedName, const juce::String& request)
    {
        return storedName == request || resourceEntryShortName (storedName) == request;
    }

    // Sets data and outSize only on success, so callers can try another entry after a failure. The
    // file is opened anew for each call, so the threads of the pack check share no stream
    // position.
    bool readEntry (const PackState& state, int32_t location, int32_t size,
                    std::unique_ptr<uint8_t[]>& data, int& outSize)
    {
        // Added in 64 bits: a location and size near 2147483647 would overflow an int and slip
        // past the comparison.
        if (location < 0 || size < 0 || (int64_t) location + size > state.fileSize)
            return false;

        UntrustedFileInputStream in;

        if (in.open (state.file, maxPackBytes).isNotEmpty() || ! in.setPosition (location))
            return false;

        auto bytes = std::make_unique<uint8_t[]> ((size_t) juce::jmax (1, size));

        if (in.read (bytes.get(), size) != size)
            return false;

        // XOR with the one key byte restores the content, and a second pass would undo it. A pack
        // of version 0, which is also the value when the index names none, holds its entries as
        // they are.
        if (state.version >= 1)
            for (int32_t i = 0; i < size; ++i)
                bytes[(size_t) i] ^= resourcePackKeyByte;

        data = std::move (bytes);
        outSize = size;
        return true;
    }

    // Entries are decoded by the program's own picture readers, which check
    // the size a header states before allocating.
    SxOwned<SxImageRgbaBytes> decodePicture (const uint8_t* data, int size)
    {
        PictureLimits limits;
        limits.maxSide = maxDecodedSide;
        limits.maxPixels = maxDecodedPixels;
        return std::move (ImageFileReader::readPicture (data, (size_t) size, limits).image);
    }

    SxOwned<SxImageRgbaBytes> readEntryPicture (const juce::String& category, const juce::String& entryName)
    {
        std::unique_ptr<uint8_t[]> data;
        int size = 0;

        if (! readResourceBytes (category, entryName, data, size))
            return nullptr;

        return decodePicture (data.get(), size);
    }

    // What the media ask for by name; a pack without them cannot draw as it should.
    struct RequiredEntry { const char* category; const char* entry; };
    const RequiredEntry requiredGrains[] = {
        { "Canvas", "Charcoal_Uneven_t" }, { "Canvas", "SketchPaper_t" }, { "Canvas", "Canvas_2_Large_t" },
        { "Canvas", "Parchment_t" }, { "Canvas", "Charcoal_Course_t" }, { "Canvas", "Watercolor_Large_t" },
        { "Canvas", "Canvas_Small_t" },
    };

    // The brush atlases, each at full size in "Charcoal" and at a quarter in
    // "Charcoal_Small", drawn with the one description "Charcoal" holds.
    struct BrushAtlas { const char* image; const char* description; };
    const BrushAtlas brushAtlases[] = {
        { "charcoal_brushes", "Charcoal_brushes_atlas" }, { "charcoal_diaganol_brushes", "Charcoal_diaganol_brushes_atlas" },
        { "charcoal_background_brushes", "Charcoal_background_brushes_atlas" },
        { "charcoal_detail_brushes", "Charcoal_detail_brushes_atlas" },
        { "charcoal_scumble_1_brushes", "Charcoal_scumble_1_brushes_atlas" },
        { "charcoal_scumble_2_brushes", "Charcoal_scumble_2_brushes_atlas" }, { "pencil_brushes", "Pencil_brushes_atlas" },
    };
    struct AtlasSize { const char* category; double scale; };
    const AtlasSize atlasSizes[] = { { "Charcoal", 1.0 }, { "Charcoal_Small", 0.25 } };
    constexpr const char* descriptionCategory = "Charcoal";

    // Categories the pickers and finishes list; each needs at least one entry.
    const char* const requiredCategories[] = {
        "Artistic_Overlay", "Thumbnail_Artistic_Overlay", "Edges", "Thumbnail_Edges",
        "GessoroStudio_CanvasPapers", "GessoroStudio_Thumbnail_CanvasPapers",
    };

    bool holdsEntry (const PackState& state, const juce::String& category, const juce::String& entryName)
    {
        for (auto& record : state.categories)
            if (record.name == category)
                for (auto& name : record.entryNames)
                    if (nameMatches (name, entryName))
                        return true;

        return false;
    }

    bool looksLikePicture (const juce::String& storedName)
    {
        return storedName.endsWithIgnoreCase (".png") || storedName.endsWithIgnoreCase (".jpg")
                || storedName.endsWithIgnoreCase (".jpeg");
    }

    // The first picture of the pack, in pack order, that cannot be read or
    // decoded. Decoding them all takes a while: the work is shared by a few
    // threads, each taking the next picture.
    struct PackPicture { const ResourcePackCategory* record; int index; int width = 0, height = 0; };

    // Fills pictures with one record per picture entry, then decodes them and notes their sizes,
    // which findBadAtlasDescription needs later. The records point into state.categories, so the
    // state must outlive the list.
    juce::String findUndecodablePicture (const PackState& state, std::vector<PackPicture>& pictures)
    {

        for (auto& record : state.categories)
            for (int i = 0; i < record.entryCount; ++i)
                if (looksLikePicture (record.entryNames[i]))
                    pictures.push_back ({ &record, i });

        // One slot per picture lets the threads write to separate elements; neither vector changes
        // its length while they run.
        std::vector<juce::String> problems (pictures.size());
        std::atomic<size_t> next { 0 };

        const auto work = [&]
        {
            // The atomic increment gives each thread a different index: with three pictures, 0, 1
            // and 2 are handed out once, and 3 or more ends the loop.
            for (size_t k; (k = next++) < pictures.size();)
            {
                const auto& record = *pictures[k].record;
                const int i = pictures[k].index;
                std::unique_ptr<uint8_t[]> data;
                int size = 0;

                SxOwned<SxImageRgbaBytes> picture;

                if (! readEntry (state, record.entryLocations[(size_t) i], record.entrySizes[(size_t) i], data, size))
                    problems[k] = "cannot be read";
                else if ((picture = decodePicture (data.get(), size)) == nullptr)
                    problems[k] = "does not decode";
                else
                    pictures[k].width = picture->width, pictures[k].height = picture->height;
            }
        };

        // The calling thread works as well: 4 processors give 3 helpers, 1 gives none, and 16 give
        // the limit of 7.
        const auto helpers = juce::jlimit (0, 7, getNumCpusCached() - 1);
        std::vector<std::thread> threads;

        for (int t = 0; t < helpers; ++t)
            threads.emplace_back (work);

        work();

        for (auto& thread : threads)
            thread.join();

        // Scanned in pack order, so the message does not depend on which thread finished first.
        for (size_t k = 0; k < pictures.size(); ++k)
            if (problems[k].isNotEmpty())
                return "is damaged: its picture \"" + pictures[k].record->entryNames[pictures[k].index] + "\" of \""
                        + pictures[k].record->name + "\" " + problems[k];

        return {};
    }

    // The first entry of that name, as the lookups find it: its record and index.
    const PackPicture* findPicture (const std::vector<PackPicture>& pictures, const char* category, const char* entry)
    {
        for (auto& picture : pictures)
            if (picture.record->name == category && nameMatches (picture.record->entryNames[picture.index], entry))
                return &picture;

        return nullptr;
    }

    // The first brush atlas description that the layers could not draw with,
    // at either atlas size; the atlases have been decoded (pictures).
    juce::String findBadAtlasDescription (const PackState& state, const std::vector<PackPicture>& pictures)
    {
        for (auto& atlas : brushAtlases)
        {
            std::unique_ptr<uint8_t[]> data;
            int size = 0;

            // Takes the first matching description that yields bytes; size stays 0 after a failed
            // read or an empty entry, which lets the search go on.
            for (auto& record : state.categories)
                if (record.name == descriptionCategory && size == 0)
                    for (int i = 0; i < record.entryCount && size == 0; ++i)
                        if (nameMatches (record.entryNames[i], atlas.description))
                            readEntry (state, record.entryLocations[(size_t) i], record.entrySizes[(size_t) i], data, size);

            const juce::MemoryBlock description (data.get(), (size_t) size);

            for (auto& atlasSize : atlasSizes)
            {
                const auto* picture = findPicture (pictures, atlasSize.category, atlas.image);

                if (picture == nullptr)
                    return "is damaged: its picture \"" + juce::String (atlas.image) + "\" of \"" + atlasSize.category
                            + "\" is not a picture";

                const auto problem = AtlasDescriptionCheck::findProblem (description, picture->width, picture->height, atlasSize.scale);

                if (problem.isNotEmpty())
                    return "is damaged: its description \"" + juce::String (atlas.description) + "\" of \"" + descriptionCategory
                            + "\" " + problem + (atlasSize.scale == 1.0 ? juce::String() : " of \"" + juce::String (atlasSize.category) + "\"");
            }
        }

        return {};
    }

    // Identifies the pack's bytes, not its name or dates: a copy damaged in
    // place with its time set back still differs. Empty when unreadable.
    juce::String packFingerprint (const juce::File& file)
    {
        UntrustedFileInputStream in;

        if (in.open (file, maxPackBytes).isNotEmpty())
            return {};

        std::vector<uint8_t> buffer (1 << 20);
        uLong crc = crc32 (0, nullptr, 0), adler = adler32 (0, nullptr, 0);
        int64_t total = 0;

        for (int got; (got = in.read (buffer.data(), (int) buffer.size())) > 0; total += got)
        {
            crc = crc32_z (crc, buffer.data(), (size_t) got);
            adler = adler32_z (adler, buffer.data(), (size_t) got);
        }

        // A read that broke off early would give the checksums of a part. The empty result makes
        // the caller check the pack in full and record nothing.
        if (total != in.getTotalLength())
            return {};

        return juce::String (total) + "-" + juce::String::toHexString ((int) crc) + "-" + juce::String::toHexString ((int) adler);
    }

    // Packs found sound, newest first, in the user's cache: losing it only
    // costs the next start a full check.
    juce::File soundPacksRecord()
    {
        return SxProductFolders::getProductCacheFolder().getChildFile ("sound-resource-packs");
    }

    bool wasFoundSound (const juce::String& fingerprint)
    {
        juce::StringArray lines;
        soundPacksRecord().readLines (lines);
        return lines.contains (fingerprint);
    }

    void rememberSound (const juce::String& fingerprint)
    {
        const auto record = soundPacksRecord();
        juce::StringArray lines;
        record.readLines (lines);
        // Taken out before it goes back in at the front, so it is listed once; the ninth line and
        // those after it are then dropped.
        lines.removeString (fingerprint);
        lines.removeEmptyStrings();
        lines.insert (0, fingerprint);
        lines.removeRange (8, lines.size());

        if (! record.getParentDirectory().createDirectory().wasOk())
            return;

        // Written aside and moved over: two programs starting at once each
        // leave a whole record.
        juce::TemporaryFile temporary (record);

        if (temporary.getFile().replaceWithText (lines.joinIntoString ("\n") + "\n"))
            temporary.overwriteTargetFileWithTemporary();
    }

    // Everything the reader can see of the pack: its index, where its entries
    // lie, the entries the media need, and that every picture decodes.
    juce::String findPackProblem (const PackState& state)
    {
        // The order matters: without an index there is nothing to go through, the entries' places
        // are checked before their bytes are read, and decoding, the slowest part, comes near the
        // end.
        if (state.indexProblem.isNotEmpty())
            return state.indexProblem;

        for (auto& record : state.categories)
        {
            for (int i = 0; i < record.entryCount; ++i)
            {
                const auto location = record.entryLocations[(size_t) i];
                const auto size = record.entrySizes[(size_t) i];

                if (location < 0 || size < 0 || (int64_t) location + size > state.fileSize)
                    return "is damaged: its entry \"" + record.entryNames[i] + "\" of \"" + record.name
                            + "\" lies past the end of the file";
            }
        }

        // Seven grains, and for each of seven atlases two pictures and one description: 7 + 7 * 3
        // = 28 entries to look for.
        std::vector<RequiredEntry> required (std::begin (requiredGrains), std::end (requiredGrains));

        for (auto& atlas : brushAtlases)
        {
            for (auto& size : atlasSizes)
                required.push_back ({ size.category, atlas.image });

            required.push_back ({ descriptionCategory, atlas.description });
        }

        for (auto& entry : required)
            if (! holdsEntry (state, entry.category, entry.entry))
                return "is damaged: it lacks the entry \"" + juce::String (entry.entry) + "\" of \""
                        + juce::String (entry.category) + "\"";

        for (auto* category : requiredCategories)
            if (std::none_of (state.categories.begin(), state.categories.end(),
                              [category] (const ResourcePackCategory& r) { return r.name == category && r.entryCount > 0; }))
                return "is damaged: it holds nothing in \"" + juce::String (category) + "\"";

        // Decoding every picture costs each start a good part of a second; a
        // pack whose bytes were all decoded before is not decoded again.
        const auto fingerprint = packFingerprint (state.file);

        // The checks above run even for a recorded pack; only the decoding and the description
        // check are skipped.
        if (fingerprint.isNotEmpty() && wasFoundSound (fingerprint))
            return {};

        std::vector<PackPicture> pictures;
        auto problem = findUndecodablePicture (state, pictures);

        // Needs the sizes noted while decoding, so it must come after a decoding without problems.
        if (problem.isEmpty())
            problem = findBadAtlasDescription (state, pictures);

        if (problem.isEmpty() && fingerprint.isNotEmpty())
            rememberSound (fingerprint);

        return problem;
    }

    // Makes a new gray picture that the caller has to release; the colour picture stays the
    // caller's. Null is returned for a null picture and for a result without pixels.
    SxImageAlphaByte* makeGray (const SxImageRgbaBytes* rgba)
    {
        if (rgba == nullptr)
            return nullptr;

        auto* gray = new SxImageAlphaByte (*rgba);

        if (! gray->hasPixels())
        {
            gray->release();
            return nullptr;
        }

        return gray;
    }
}

//==============================================================================
juce::String resourceEntryShortName (const juce::String& storedName)
{
    const auto tail = storedName.substring (storedName.lastIndexOfChar ('/') + 1);
    const int dot = tail.lastIndexOfChar ('.');
    // Only the last extension goes, and a leading dot does not start one: "a/b.c.png" gives "b.c",
    // while ".png" stays ".png".
    return dot > 0 ? tail.substring (0, dot) : tail;
}

int resourceEntryCount (const juce::String& category)
{
    for (auto& record : getLoadedState().categories)
        if (record.name == category)
            return record.entryCount;

    return 0;
}

juce::StringArray resourceEntryNames (const juce::String& category, bool withExtension)
{
    juce::StringArray names;

    for (auto& record : getLoadedState().categories)
        if (record.name == category)
            for (auto& name : record.entryNames)
                names.add (withExtension ? name : resourceEntryShortName (name));

    return names;
}

bool readResourceBytes (const juce::String& category, const juce::String& entryName,
                        std::unique_ptr<uint8_t[]>& data, int& size)
{
    const auto& state = getLoadedState();

    for (auto& record : state.categories)
    {
        if (record.name != category)
            continue;

        // A match that cannot be read does not end the search: a later entry that answers to the
        // same name may still serve.
        for (int i = 0; i < record.entryCount; ++i)
            if (nameMatches (record.entryNames[i], entryName)
                && readEntry (state, record.entryLocations[(size_t) i], record.entrySizes[(size_t) i], data, size))
                return true;
    }

    return false;
}

bool readResourceData (const juce::String& category, const juce::String& entryName, juce::MemoryBlock& block)
{
    std::unique_ptr<uint8_t[]> data;
    int size = 0;

    if (! readResourceBytes (category, entryName, data, size))
        return false;

    block.replaceAll (data.get(), (size_t) size);
    return true;
}

juce::Image readResourceImage (const juce::String& category, const juce::String& entryName)
{
    const auto picture = readEntryPicture (category, entryName);
    return picture != nullptr ? picture->createJuceImage() : juce::Image();
}

// Hands the picture over to the caller; null when the entry is missing or does not decode.
SxImageRgbaBytes* loadResourceRgba (const juce::String& category, const juce::String& entryName)
{
    return readEntryPicture (category, entryName).release();
}

SxImageAlphaByte* loadResourceAlpha (const juce::String& category, const juce::String& entryName)
{
    return makeGray (readEntryPicture (category, entryName).get());
}

// The cache keeps the reference, so callers must not release what they get here; the pointer holds
// until the cache is cleared.
SxImageAlphaByte* loadResourceGrayCached (const juce::String& category, const juce::String& entryName)
{
    auto& cache = getLoadedState().grayCache;
    const auto key = category + entryName;
    // Held over the search, the decoding and the adding, so two threads asking for the same
    // picture do not both decode it.
    const std::lock_guard<std::mutex> guard (cache.getLock());

    if (auto* cached = cache.find (key))
        return cached;

    auto* gray = loadResourceAlpha (category, entryName);
    return gray != nullptr ? cache.add (gray, key) : nullptr;
}

//==============================================================================
SxGrayImageCache::~SxGrayImageCache()
{
    stopTimer (0);
    clear();
}

// A key's position in cachedKeys is its image's position in cachedImages. No reference is taken
// for the caller.
SxImageAlphaByte* SxGrayImageCache::find (const juce::String& key) const
{
    const int index = cachedKeys.indexOf (key);
    return index >= 0 ? cachedImages[(size_t) index] : nullptr;
}

// Takes over the caller's reference. If the key is already present, a different new image is
// released and the older one returned, so callers must go on with the result and not with their
// own pointer.
SxImageAlphaByte* SxGrayImageCache::add (SxImageAlphaByte* image, const juce::String& key)
{
    if (auto* present = find (key))
    {
        if (image != present)
            image->release();

        return present;
    }

    cachedKeys.add (key);
    cachedImages.push_back (image);
    return image;
}

// Stopping the timer first makes this a single clearing until it is started again.
void SxGrayImageCache::timerCallback (int timerId)
{
    stopTimer (0);
    clear();
}

// Each image gives up the one reference that add took over; both lists are emptied together to
// keep their positions matching.
void SxGrayImageCache::clear()
{
    for (auto* image : cachedImages)
        if (image != nullptr)
            image->release();

    cachedImages.clear();
    cachedKeys.clear();
}

//==============================================================================
namespace resourcepack
{
    // The file given to setPackFile comes first, then the environment variable, then the installed
    // places. The first two are returned without a look at the disk, so a wrong path shows up in
    // checkPack instead of being passed over.
    juce::File findPackFile()
    {
        {
            const std::lock_guard<std::mutex> guard (stateLock);

            if (packFileOverride != juce::File())
                return packFileOverride;
        }

        if (const char* fromEnvironment = std::getenv ("LUMIVALE_RESOURCE_PACK"))
            if (*fromEnvironment != 0)
                return juce::File::getCurrentWorkingDirectory().getChildFile (fromEnvironment);

        const auto name = juce::File::createLegalFileName (getProductNames().getResourcePackName());
        const auto fileName = name + ".bin";
        const auto folder = InstalledData::getProgramFolder();
        auto candidates = InstalledData::getCandidates (fileName, folder);
        // With the program in /usr/bin and the name "Pack", this is /usr/share/pack/Pack.bin.
        candidates.add (folder.getSiblingFile ("share").getChildFile (name.toLowerCase()).getChildFile (fileName));

        for (auto& candidate : candidates)
            if (candidate.existsAsFile())
                return candidate;

        // With none present the first candidate still goes back, so the message about the missing
        // pack can name a path.
        return candidates.getFirst();
    }

    // The next access builds a new state and reads the index from the new file. Destroying the old
    // state also releases its cached gray images, so earlier results of getCategories and
    // loadResourceGrayCached must no longer be used. An empty File returns to the usual search.
    void setPackFile (const juce::File& file)
    {
        const std::lock_guard<std::mutex> guard (stateLock);
        packFileOverride = file;
        currentState.reset();
        ++packGeneration;
    }

    // Raised by setPackFile; a caller that stored the number can tell from a change that what it
    // took from the pack is out of date.
    int getPackGeneration()
    {
        return packGeneration.load();
    }

    // Empty when no problem was found. The check runs once for each state, and threads that call
    // meanwhile wait for its result; later calls only return it.
    juce::String checkPack()
    {
        auto& state = getLoadedState();
        std::call_once (state.packChecked, [&state]
        {
            const auto problem = findPackProblem (state);

            // The problem texts begin with their verb to fit in here, as in "The resource pack
            // /a/b.bin is missing."
            if (problem.isNotEmpty())
                state.packProblem = "The resource pack " + state.file.getFullPathName() + " " + problem + ".";
        });
        return state.packProblem;
    }

    const std::vector<ResourcePackCategory>& getCategories()
    {
        return getLoadedState().categories;
    }

    int getPackVersion()
    {
        return getLoadedState().version;
    }
}
