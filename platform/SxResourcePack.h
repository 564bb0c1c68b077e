#pragma once

#include <juce_graphics/juce_graphics.h>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// The resource pack: one file of named categories of named entries (brush
// atlases with their sprite-sheet descriptions, paper grains, overlays,
// edges, canvas papers and thumbnails). The file is untrusted: every
// position and length in it is checked against the file before use.
//
// Layout, little-endian: at 0 a 64-bit position I of the index header; at I a
// 64-bit index length L (of both only the low 32 bits count); at I + 8 the
// index, a property set in its binary form. Each index key is a category
// whose value is the XML form of a property set with "Count" and, per entry
// i, "Name<i>", "Location<i>" (absolute byte position) and "Size<i>".
// "binaryFileVersion" 1 or more means every entry byte is stored combined
// with resourcePackKeyByte by exclusive or.

// Shared with the tool that writes the pack.
constexpr uint8_t resourcePackKeyByte = 0xA7;

struct ResourcePackCategory
{
    int32_t entryCount = 0;
    juce::String name;
    juce::StringArray entryNames;
    std::vector<int32_t> entrySizes;
    std::vector<int32_t> entryLocations;
    juce::String rawText;
};

// The short form of a stored entry name: the text after its last "/",
// without the extension that follows its last "." (a leading dot is kept).
juce::String resourceEntryShortName (const juce::String& storedName);

int resourceEntryCount (const juce::String& category);
juce::StringArray resourceEntryNames (const juce::String& category, bool withExtension);

// On a match: data holds a new copy of the entry and size its length, and the
// answer is true. Otherwise both outputs are left untouched.
bool readResourceBytes (const juce::String& category, const juce::String& entryName,
                        std::unique_ptr<uint8_t[]>& data, int& size);
// On a match the block is replaced by the entry's bytes; unchanged otherwise.
bool readResourceData (const juce::String& category, const juce::String& entryName, juce::MemoryBlock& block);

// Decoded by the program's picture readers (JPEG, PNG); the null image when
// nothing matches, the bytes do not decode or the picture is implausibly large.
juce::Image readResourceImage (const juce::String& category, const juce::String& entryName);
// New images owned by the caller (count 1), or null.
SxImageRgbaBytes* loadResourceRgba (const juce::String& category, const juce::String& entryName);
SxImageAlphaByte* loadResourceAlpha (const juce::String& category, const juce::String& entryName);
// Borrowed from the process-wide grey cache: valid until the process ends;
// copy it before changing it. Null when the entry cannot be read.
SxImageAlphaByte* loadResourceGrayCached (const juce::String& category, const juce::String& entryName);

// The grey images of the pack, loaded once each. The cache starts no timer:
// its entries stay until the process ends.
class SxGrayImageCache : public juce::MultiTimer
{
public:
    SxGrayImageCache() = default;
    ~SxGrayImageCache() override;

    // The image stored under key, or null.
    SxImageAlphaByte* find (const juce::String& key) const;
    // Takes over the image's reference unless the key already holds one, in
    // which case the image is released and the cached one returned.
    SxImageAlphaByte* add (SxImageAlphaByte* image, const juce::String& key);

    void timerCallback (int timerId) override;

    std::mutex& getLock() noexcept { return lock; }

private:
    void clear();

    juce::StringArray cachedKeys;
    std::vector<SxImageAlphaByte*> cachedImages;
    std::mutex lock;
};

namespace resourcepack
{
    // Where the pack is looked for, first match wins: the file given to
    // setPackFile; the file named by LUMIVALE_RESOURCE_PACK; "<name>.bin" next to the
    // executable; then in ../share/lumivale/ and ../share/<name>/ from the
    // executable's folder. <name> is the product's resource pack name (ProductNames).
    juce::File findPackFile();

    // Points the reader at another pack and forgets the loaded index and the
    // grey cache (their images are freed). For tools and tests only: no lookup
    // may be running and no borrowed grey image may be in use.
    void setPackFile (const juce::File& file);

    // How many times setPackFile has pointed the reader at another pack:
    // what is made from the pack's entries and kept for the process is kept
    // under it, so another pack is never drawn with the first one's papers.
    int getPackGeneration();

    // Empty when the pack is there and sound as far as the reader can see:
    // it is a regular file, its index reads, every entry lies inside the
    // file, the entries the media ask for by name are there, every picture
    // in it decodes and every brush atlas's description fits its atlas.
    // Otherwise a sentence that names the pack and what is wrong. Checked
    // once per pack: it decodes every picture, unless the same bytes were
    // found sound before (remembered in the user's cache folder). Lookups
    // are not changed by it.
    juce::String checkPack();

    // The loaded index, in file order (loads it on first use).
    const std::vector<ResourcePackCategory>& getCategories();
    int getPackVersion();
}
