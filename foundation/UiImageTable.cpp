#include "UiImageTable.h"

// Placeholder until the generated images are compiled in: an empty table.
namespace UiImageTable
{
    const std::vector<UiImageEntry>& allEntries()
    {
        static const std::vector<UiImageEntry> entries;
        return entries;
    }

    const UiImageEntry* find (const juce::String& name)
    {
        for (auto& e : allEntries())
            if (name == e.name)
                return &e;
        return nullptr;
    }

    juce::Image getImage (const juce::String& name)
    {
        if (auto* e = find (name))
            return juce::ImageCache::getFromMemory (e->data, e->size);
        return {};
    }
}

const void* getNamedResource (const char*, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;
    return nullptr;
}
