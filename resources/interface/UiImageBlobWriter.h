#pragma once

#include <juce_core/juce_core.h>

// Writes the encoded images as one block of bytes with an assembler file that
// embeds it (.incbin) and a C++ index of names, offsets and sizes, so the
// compiler never parses megabytes of byte literals.
namespace uiimages
{
    struct EncodedEntry
    {
        juce::String name;
        juce::MemoryBlock data;
    };

    struct EncodedGroup
    {
        const char* arrayName;   // "tipsPages", "interfaceImages", ...
        std::vector<EncodedEntry> entries;
    };

    bool writeEmbeddedTables (const std::vector<EncodedGroup>& groups, const juce::File& folder, juce::int64& blobSize);
}
