#pragma once

#include <juce_core/juce_core.h>
#include <vector>

// Every entry of the resource pack, drawn by our own generators. The result
// is the same on every run; `threads` only changes how fast it comes.
namespace gen
{
    struct PackEntry
    {
        juce::String category;
        juce::String name;       // stored name, with its extension
        juce::MemoryBlock data;
    };

    std::vector<PackEntry> generatePackContents (int threads);
}
