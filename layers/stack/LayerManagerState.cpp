/*
 * Turns the stack into dictionaries and back, for whole stacks, undo snapshots and layer presets.
 * Each layer is stored under numbered keys: a class name, from which reading creates the layer
 * again, and a dictionary of its settings, with its sublayers under keys that carry both numbers.
 * Reading first collects the numbers that are present, then creates, connects and loads each layer
 * before it joins the stack, all under the stack lock, and asks for a render once the lock is
 * released. An undo that touches a single layer reloads just that one in place when the stack
 * still matches the snapshot.
 */
#include "layers/stack/LayerManager.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManagerCallback.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/SubLayer.h"
#include "layers/stack/LayerServices.h"
#include <map>

// The stack's dictionaries: its saved state, undo steps and layer presets.
namespace
{
    // Only a difference between two readings matters: tryUndoFastPath compares the value before
    // and after a load. It is shared by all managers in the process.
    std::atomic<unsigned int> sharedLayerSettingsGeneration { 0 };

    // A negative result means there is no limit, which is also the answer when no services are
    // set.
    int getMaximumLayerCount()
    {
        auto* services = getLayerServices();
        return services != nullptr ? services->getMaximumLayerCount() : -1;
    }

    // Counts and indices come from files. The loops below visit only the
    // indices whose class-name keys the dictionary holds, up to the count it
    // claims: a file naming index 999999999 costs one step, not a billion.
    int parseStoredIndex (const juce::String& text)
    {
        // Nine digits at most keep the value within an int. Leading zeros are refused because the
        // readers build the key again from the number: "07" would become 7 and look up a different
        // key.
        if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789")
             || (text.length() > 1 && text[0] == '0'))
            return -1;

        return text.getIntValue();
    }

    struct StoredIndices
    {
        // The order of the set matters: the reading loops go upwards and stop at the first index
        // beyond the count.
        std::set<int> layers;
        std::map<int, std::set<int>> subLayers;

        const std::set<int>& subLayersOf (int layerIndex) const
        {
            // Static, so the reference returned for a layer without sublayers stays valid after
            // the call.
            static const std::set<int> none;
            auto found = subLayers.find (layerIndex);
            return found != subLayers.end() ? found->second : none;
        }
    };

    StoredIndices findStoredIndices (const SxPropertySet& dictionary)
    {
        StoredIndices indices;
        const auto& keys = dictionary.getAllProperties().getAllKeys();

        for (auto& key : keys)
        {
            // A sublayer's key starts with "Sub", so it cannot match this first test.
            if (key.startsWith ("ClassName"))
            {
                const int i = parseStoredIndex (key.substring (9));

                if (i >= 0)
                    indices.layers.insert (i);
            }
            else if (key.startsWith ("SubLayerClassName"))
            {
                // "SubLayerClassName3Sub1" leaves "3Sub1" with the separator at 1, giving layer 3
                // and sublayer 1. A separator at 0 means the layer number is absent, and -1 that
                // there is no "Sub" at all.
                const auto rest = key.substring (17);
                const int separator = rest.indexOf ("Sub");

                if (separator <= 0)
                    continue;

                const int i = parseStoredIndex (rest.substring (0, separator));
                const int j = parseStoredIndex (rest.substring (separator + 3));

                if (i >= 0 && j >= 0)
                    indices.subLayers[i].insert (j);
            }
        }

        return indices;
    }

    // "LayerCount" and "SubLayerCount" below zero read as zero.
    int readCount (const SxPropertySet& dictionary, const juce::String& key)
    {
        return juce::jmax (0, dictionary.getIntValue (key, 0));
    }

    // Layer dictionaries arrive from files: parsed by the bounded reader.
    bool readEffectDictionary (const SxPropertySet& dictionary, const juce::String& key, SxPropertySet& effect)
    {
        auto xml = dictionary.getXmlValue (key);

        if (xml == nullptr)
            return false;

        effect.loadFromPlist (*xml);
        return true;
    }
}

void LayerManager::noteSharedLayerSettingsChanged() noexcept
{
    ++sharedLayerSettingsGeneration;
}

//==============================================================================
void LayerManager::writeSubLayers (Layer* layer, SxPropertySet& dictionary, const juce::String& index)
{
    const auto& subLayers = layer->getSubLayers();
    dictionary.setInt ("SubLayerCount" + index, subLayers.size());

    for (int j = 0; j < subLayers.size(); ++j)
    {
        auto* subLayer = subLayers.getUnchecked (j);
        SxPropertySet effect;
        // Sublayers are saved with default options and as XML even inside a snapshot, and
        // readSubLayers expects that form in both cases.
        subLayer->saveState (effect, {});

        const auto suffix = index + "Sub" + juce::String (j);
        dictionary.setString ("SubLayerClassName" + suffix, subLayer->getClassName());
        dictionary.setValue ("SubLayerEffectDictionary" + suffix, effect.createXml ("Effect").get());
    }
}

void LayerManager::readSubLayers (Layer* layer, const SxPropertySet& dictionary, const juce::String& index,
                                  const std::set<int>& storedSubIndices, LayerCallback* layerCallback,
                                  const LayerStateOptions& options)
{
    const int count = readCount (dictionary, "SubLayerCount" + index);

    for (const int j : storedSubIndices)
    {
        if (j >= count)
            break;

        const auto suffix = index + "Sub" + juce::String (j);
        // Owned here until the parent takes it, so a class that is not a sublayer, or one without
        // a readable dictionary, is freed by the continue.
        std::unique_ptr<Layer> created (createLayerByClassName (dictionary.getValue ("SubLayerClassName" + suffix)));
        auto* subLayer = dynamic_cast<SubLayer*> (created.get());

        if (subLayer == nullptr)
            continue;

        subLayer->setLayerManager (this);
        subLayer->setLayerCallback (layerCallback);
        subLayer->setParentLayer (layer);

        SxPropertySet effect;

        if (! readEffectDictionary (dictionary, "SubLayerEffectDictionary" + suffix, effect))
            continue;

        subLayer->loadState (effect, options);
        layer->addSubLayer (subLayer);
        // The parent has the sublayer now. Without the release it would be deleted at the end of
        // this pass while still listed there.
        created.release();
    }
}

bool LayerManager::hasRoomForLayer() const
{
    const int maximum = getMaximumLayerCount();
    // The base layer does not count towards the limit: with a maximum of 5, a base and four layers
    // leave room for one more.
    return maximum < 0 || layers.size() - 1 < maximum;
}

void LayerManager::writeLayerStack (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    // The base layer is not stored, so the keys run from 1 to LayerCount and match the positions
    // in the stack. The clamp covers an empty stack, which would give -1.
    dictionary.setInt ("LayerCount", juce::jmax (0, layers.size() - 1));
    dictionary.setInt ("SelectedLayer", getSelectedLayerIndex());

    for (int i = 1; i < layers.size(); ++i)
    {
        auto* layer = layers.getUnchecked (i);
        const juce::String index (i);

        dictionary.setString ("ClassName" + index, layer->getClassName());

        SxPropertySet effect;
        layer->saveState (effect, options);

        // A snapshot nests the settings as a child set, other dictionaries hold them as XML.
        // readLayerStack picks its branch by the same option, so a dictionary must be read with
        // the snapshot setting it was written with.
        if (options.snapshot)
            dictionary.addChildSet (effect, "EffectDictionary" + index);
        else
            dictionary.setValue ("EffectDictionary" + index, effect.createXml ("Effect").get());

        writeSubLayers (layer, dictionary, index);
    }
}

bool LayerManager::tryUndoFastPath (const SxPropertySet& dictionary, int layerCount, int selectedIndex,
                                    const LayerStateOptions& options)
{
    // Widened to 64 bits because the count comes from the dictionary and adding one to the largest
    // int would overflow. All checks come before the first change, so a false return leaves the
    // stack as it was for the full reload.
    if ((juce::int64) layerCount + 1 != (juce::int64) layers.size() || getSelectedLayerIndex() != selectedIndex)
        return false;

    const int active = dictionary.getIntValue ("ActiveUndoLayer", -1);

    if (active < 0 || active >= layers.size())
        return false;

    for (int i = 1; i <= layerCount; ++i)
        if (dictionary.getValue ("ClassName" + juce::String (i)) != layers.getUnchecked (i)->getClassName())
            return false;

    auto* layer = layers.getUnchecked (active);

    {
        // Loading frees the layer's caches, which a running render may be reading.
        auto lock = lockForStackChange();

        // This has to be a copy: a reference would show the values after the load, and the
        // comparison below would never find a difference.
        const auto publishedBefore = settings.getAllProperties();
        const auto sharedBefore = sharedLayerSettingsGeneration.load();

        layer->loadState (dictionary.getChildSet ("EffectDictionary" + juce::String (active)), options);

        // Values the layer shares with the others changed: they all draw differently now.
        if (settings.getAllProperties() != publishedBefore || sharedLayerSettingsGeneration.load() != sharedBefore)
            markAllLayersDirty();
        else
            invalidateFrom (layer, false);   // the layers above that read it must draw again
    }

    if (callback != nullptr)
    {
        auto* services = getLayerServices();
        // Calls the host directly because requestRender always asks for progress to be shown,
        // while here the services may decide against it.
        callback->renderRequested (services != nullptr ? services->showsProgressAfterStackRestore() : true, nullptr);
    }

    return true;
}

void LayerManager::readLayerStack (const SxPropertySet& dictionary, LayerCallback* layerCallback,
                                   const LayerStateOptions& options)
{
    const int selectedIndex = dictionary.getIntValue ("SelectedLayer", -1);
    const int layerCount = readCount (dictionary, "LayerCount");

    if (options.snapshot && tryUndoFastPath (dictionary, layerCount, selectedIndex, options))
        return;

    {
        auto lock = lockForStackChange();
        // Keeps the base layer, which the dictionary does not describe. The lock is taken a second
        // time inside, which the recursive mutex allows.
        removeAllLayers (false, true);

        const auto stored = findStoredIndices (dictionary);

        for (const int i : stored.layers)
        {
            // Index 0 is the base layer's place, so a key that names it is passed over. The
            // indices ascend, so the first one beyond the count ends the loop: with LayerCount 3
            // and keys 1, 2 and 7, layers 1 and 2 are read and 7 stops it.
            if (i < 1)
                continue;

            if (i > layerCount || ! hasRoomForLayer())
                break;

            const juce::String index (i);
            std::unique_ptr<Layer> layer (createLayerByClassName (dictionary.getValue ("ClassName" + index)));

            // A class that cannot be created leaves no gap: if 2 of 1, 2 and 3 is unknown, the
            // stored layer 3 ends up at index 2.
            if (layer == nullptr)
                continue;

            layer->setLayerManager (this);
            layer->setLayerCallback (layerCallback);

            if (options.snapshot)
            {
                layer->loadState (dictionary.getChildSet ("EffectDictionary" + index), options);
            }
            else
            {
                SxPropertySet effect;

                if (readEffectDictionary (dictionary, "EffectDictionary" + index, effect))
                    layer->loadState (effect, options);
            }

            readSubLayers (layer.get(), dictionary, index, stored.subLayersOf (i), layerCallback, options);
            layers.add (layer.release());
        }

        // Only when neither the base layer nor a loaded layer or sublayer is already selected. The
        // stored index is used if it names a layer above the base, otherwise the top one: with
        // three such layers, 2 selects the second, while 0 or 5 selects the third.
        if (getSelectedLayer() == nullptr && layers.size() >= 2)
        {
            const int top = layers.size() - 1;
            selectLayer (layers.getUnchecked (selectedIndex >= 1 && selectedIndex <= top ? selectedIndex : top), true);
        }
    }

    // Asked for after the lock is released, so a render on another thread does not have to wait
    // for it.
    requestRender (nullptr);
}

void LayerManager::writeLayerPreset (SxPropertySet& dictionary)
{
    // First in the dictionary; the number of layers actually stored is known at the end.
    dictionary.setInt ("LayerCount", 0);

    // Presets number their layers from 0 and without gaps, unlike a stack dictionary: selected
    // layers at indices 2 and 4 are stored as 0 and 1, with a LayerCount of 2.
    int k = 0;
    const LayerStateOptions options;

    for (int i = 1; i < layers.size(); ++i)
    {
        auto* layer = layers.getUnchecked (i);

        if (! layer->isSelected() || ! layer->exportable)
            continue;

        const juce::String index (k);
        dictionary.setString ("ClassName" + index, layer->getClassName());

        SxPropertySet effect;
        layer->saveState (effect, options);
        dictionary.setValue ("EffectDictionary" + index, effect.createXml ("Effect").get());

        writeSubLayers (layer, dictionary, index);
        ++k;
    }

    dictionary.setInt ("LayerCount", k);
}

bool LayerManager::appendLayerPreset (const SxPropertySet& dictionary, LayerCallback* layerCallback)
{
    const int layerCount = readCount (dictionary, "LayerCount");
    const int maximum = getMaximumLayerCount();

    // A preset is refused as a whole before anything changes. With a maximum of 10 and eight
    // layers above the base, a preset of three makes 11 and returns false. The sum is 64-bit
    // because the count comes from the dictionary.
    if (maximum >= 0 && (juce::int64) layers.size() - 1 + (juce::int64) layerCount > (juce::int64) maximum)
        return false;

    {
        auto lock = lockForStackChange();

        const auto stored = findStoredIndices (dictionary);
        const LayerStateOptions options;

        for (const int k : stored.layers)
        {
            // Numbering starts at 0 here, so the count itself is already out of range, whereas
            // readLayerStack still accepts it.
            if (k >= layerCount)
                break;

            const juce::String index (k);
            std::unique_ptr<Layer> layer (createLayerByClassName (dictionary.getValue ("ClassName" + index)));

            if (layer == nullptr)
                continue;

            layer->setLayerManager (this);
            layer->setLayerCallback (layerCallback);

            SxPropertySet effect;

            // Without a readable dictionary the layer still joins the stack with the settings it
            // was created with, but its sublayers are not read.
            if (readEffectDictionary (dictionary, "EffectDictionary" + index, effect))
            {
                layer->loadState (effect, options);
                readSubLayers (layer.get(), dictionary, index, stored.subLayersOf (k), layerCallback, options);
            }

            layers.add (layer.release());
        }

        // Selects the last layer added, or the existing top layer if none could be created. The
        // true returned below therefore means that the preset fitted the limit, not that every
        // layer in it was created.
        if (layers.size() >= 2)
            selectLayer (layers.getLast(), true);
    }

    requestRender (nullptr);
    return true;
}
