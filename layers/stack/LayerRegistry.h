#pragma once

#include <juce_core/juce_core.h>
#include <mutex>
#include <vector>

class Layer;

// An ordered list of prototype layers, one per layer class, that creates
// layers from the class names stored in dictionaries. Prototypes are never
// removed or destroyed.
class LayerRegistry
{
public:
    LayerRegistry();
    ~LayerRegistry();

    // Takes ownership of the prototype.
    void registerPrototype (Layer* prototype);

    // A new default layer of the first prototype whose class name equals the
    // given one exactly; null when there is none.
    Layer* createInstanceOf (const juce::String& className) const;

    juce::StringArray getClassNames() const;

    // The process-wide registry that the main component fills at start-up.
    static LayerRegistry& getInstance();

private:
    struct Entry
    {
        juce::String className;
        Layer* prototype;
    };

    mutable std::mutex mutex;
    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE (LayerRegistry)
};

// Searched after the main registry; nothing fills it in this application.
extern LayerRegistry& gSubLayerEffectRegistry;

void registerLayerPrototype (Layer* prototype);

// Searches the main registry, then gSubLayerEffectRegistry. The new layer has
// no manager and no callback yet; null when no prototype has that name.
Layer* createLayerByClassName (const juce::String& className);
