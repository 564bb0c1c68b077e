/*
 * Gathers the generated image groups into lists built on first use, and looks images up by name. A
 * lookup goes from the name through a map to an entry, whose bytes JUCE's cache then decodes. The
 * map points into the image list, so that list must not change once built. Spinner images keep a
 * separate list, and named resources are searched directly in their group.
 */
#include "UiImageTable.h"
#include "UiImageIndex.h"
#include <cstring>

namespace
{
    std::vector<UiImageEntry> entriesOf (std::initializer_list<std::pair<const UiImageEntry*, int>> groups)
    {
        std::vector<UiImageEntry> entries;
        // An empty group may be a null pointer with count 0; null plus 0 is still null, so nothing
        // is inserted.
        for (auto& [first, count] : groups)
            entries.insert (entries.end(), first, first + count);
        return entries;
    }

    juce::Image decode (const UiImageEntry* e)
    {
        // A name that find does not know arrives here as null and becomes the null image.
        if (e == nullptr)
            return {};
        return juce::ImageCache::getFromMemory (e->data, e->size);
    }

    // h = h * 31 + c over the name's bytes taken as signed, wrapping in 32 bits.
    int32_t nameHash (const char* name)
    {
        // Unsigned arithmetic makes the wrap well defined. For "ab" the steps are 97, then 97 * 31
        // + 98 = 3105.
        uint32_t h = 0;
        for (; *name != 0; ++name)
            h = h * 31u + (uint32_t) (int32_t) (signed char) *name;
        return (int32_t) h;
    }
}

namespace UiImageTable
{
    const std::vector<UiImageEntry>& allEntries()
    {
        static const std::vector<UiImageEntry> entries = []
        {
            auto& g = uiImageGroups();
            return entriesOf ({ { g.tipsPages, g.tipsPageCount },
                                { g.interfaceImages, g.interfaceImageCount },
                                { g.textToolImages, g.textToolImageCount } });
        }();
        return entries;
    }

    const UiImageEntry* find (const juce::String& name)
    {
        static const std::unordered_map<std::string, const UiImageEntry*> byName = []
        {
            std::unordered_map<std::string, const UiImageEntry*> map;
            // emplace keeps the first entry of a repeated name, so a tips page wins over an
            // interface image.
            for (auto& e : allEntries())
                map.emplace (e.name, &e);
            return map;
        }();

        auto it = byName.find (name.toStdString());
        return it != byName.end() ? it->second : nullptr;
    }

    juce::Image getImage (const juce::String& name)
    {
        return decode (find (name));
    }
}

namespace UiSpinnerImages
{
    const std::vector<UiImageEntry>& allEntries()
    {
        static const std::vector<UiImageEntry> entries = []
        {
            auto& g = uiImageGroups();
            return entriesOf ({ { g.spinnerImages, g.spinnerImageCount } });
        }();
        return entries;
    }

    // The order in the group decides the role: entry 0 turns, entry 1 is still. The size checks
    // give a null image when the group is too short.
    juce::Image getTurningImage() { return allEntries().size() > 0 ? decode (&allEntries()[0]) : juce::Image(); }
    juce::Image getStillImage()   { return allEntries().size() > 1 ? decode (&allEntries()[1]) : juce::Image(); }
}

const void* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes)
{
    // Cleared first, so that each return of null leaves the size at 0.
    dataSizeInBytes = 0;
    if (resourceNameUTF8 == nullptr || *resourceNameUTF8 == 0)
        return nullptr;

    const auto hash = nameHash (resourceNameUTF8);
    auto& g = uiImageGroups();

    for (int i = 0; i < g.namedResourceCount; ++i)
    {
        auto& e = g.namedResources[i];
        // The hash picks the candidate; the name itself must match too, so a
        // different name that happens to share a hash finds nothing.
        if (nameHash (e.name) == hash && std::strcmp (e.name, resourceNameUTF8) == 0)
        {
            dataSizeInBytes = e.size;
            return e.data;
        }
    }
    return nullptr;
}
