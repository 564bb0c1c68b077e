#pragma once

#include <juce_core/juce_core.h>
#include <vector>

// Writes a resource pack in the form the reader (foundation/SxResourcePack)
// expects: a 64-bit header holding the index position, the entries, then
// the 64-bit index length and the index (a property set in its binary form
// whose values are the categories' XML). Categories keep the order in which
// their first entry was added; entries keep theirs.
class ResourcePackWriter
{
public:
    explicit ResourcePackWriter (int binaryFileVersion = 1);

    void addEntry (const juce::String& category, const juce::String& storedName, const juce::MemoryBlock& data);

    juce::MemoryBlock build() const;
    // Written to a temporary file beside the target, then moved over it.
    bool writeTo (const juce::File& file) const;

private:
    struct Entry { juce::String category, name; juce::MemoryBlock data; };

    int version;
    std::vector<Entry> entries;
};
