/*
 * Keeps prototype layers in registration order and turns a class name back into a new layer by
 * asking the matching prototype to create one. Registering, lookup and listing take the registry's
 * own mutex. The free functions at the end work on the process-wide registry, and creation tries
 * the second registry when the first yields null.
 */
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/Layer.h"

// Never destroyed, like the main registry: its prototypes live until the process ends.
LayerRegistry& gSubLayerEffectRegistry = *new LayerRegistry();

LayerRegistry::LayerRegistry() = default;

// Prototypes live until the process ends.
LayerRegistry::~LayerRegistry() = default;

void LayerRegistry::registerPrototype (Layer* prototype)
{
    if (prototype == nullptr)
        return;

    const std::lock_guard<std::mutex> lock (mutex);
    // Duplicate names are kept, but lookup stops at the first match, so a later prototype of the
    // same name creates nothing.
    entries.push_back ({ prototype->getClassName(), prototype });
}

Layer* LayerRegistry::createInstanceOf (const juce::String& className) const
{
    if (className.isEmpty())
        return nullptr;

    Layer* prototype = nullptr;

    {
        const std::lock_guard<std::mutex> lock (mutex);

        for (auto& entry : entries)
        {
            if (entry.className == className)
            {
                prototype = entry.prototype;
                break;
            }
        }
    }

    // Runs after the lock is released, so a prototype may use this registry while creating its
    // layer without deadlocking on the non-recursive mutex.
    return prototype != nullptr ? prototype->createInstance() : nullptr;
}

juce::StringArray LayerRegistry::getClassNames() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    juce::StringArray names;

    for (auto& entry : entries)
        names.add (entry.className);

    return names;
}

LayerRegistry& LayerRegistry::getInstance()
{
    // Reachable for the whole run, never destroyed: prototypes outlive every stack.
    static auto* instance = new LayerRegistry();
    return *instance;
}

void registerLayerPrototype (Layer* prototype)
{
    LayerRegistry::getInstance().registerPrototype (prototype);
}

Layer* createLayerByClassName (const juce::String& className)
{
    if (auto* layer = LayerRegistry::getInstance().createInstanceOf (className))
        return layer;

    return gSubLayerEffectRegistry.createInstanceOf (className);
}
