#include "layers/stack/LayerManager.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManagerCallback.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/SubLayer.h"
#include "foundation/SxImageRgbaBytes.h"
#include "maincomponent/GenericAppComponent.h"
#include <map>

namespace
{
    std::atomic<unsigned int> sharedLayerSettingsGeneration { 0 };

    int getMaximumLayerCount()
    {
        auto* app = getAppComponent();
        return app != nullptr ? app->getMaximumLayerCount() : -1;
    }

    bool isRenderedInComposition (Layer* layer)
    {
        return layer->isVisible() || layer->rendersWhenHidden();
    }

    ImageRegion wholeImage (const SxImageRgbaBytes& image)
    {
        return ImageRegion::of (0.0f, 0.0f, (float) (image.width - 1), (float) (image.height - 1));
    }

    // Counts and indices come from files. The loops below visit only the
    // indices whose class-name keys the dictionary holds, up to the count it
    // claims: a file naming index 999999999 costs one step, not a billion.
    int parseStoredIndex (const juce::String& text)
    {
        if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789")
             || (text.length() > 1 && text[0] == '0'))
            return -1;

        return text.getIntValue();
    }

    struct StoredIndices
    {
        std::set<int> layers;
        std::map<int, std::set<int>> subLayers;

        const std::set<int>& subLayersOf (int layerIndex) const
        {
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
            if (key.startsWith ("ClassName"))
            {
                const int i = parseStoredIndex (key.substring (9));

                if (i >= 0)
                    indices.layers.insert (i);
            }
            else if (key.startsWith ("SubLayerClassName"))
            {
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

LayerManager::LayerManager() = default;

LayerManager::~LayerManager()
{
    auto lock = lockForStackChange();

    for (auto* layer : layers)
        delete layer;

    layers.clear();
}

std::unique_lock<std::recursive_mutex> LayerManager::lockForStackChange()
{
    ++pendingStackChanges;
    std::unique_lock<std::recursive_mutex> lock (compositionMutex);
    --pendingStackChanges;
    return lock;
}

void LayerManager::noteSharedLayerSettingsChanged() noexcept
{
    ++sharedLayerSettingsGeneration;
}

//==============================================================================
void LayerManager::resetAllLayers()
{
    for (auto* layer : layers)
        layer->resetToDefaults();
}

void LayerManager::randomizeAllLayers()
{
    for (auto* layer : layers)
        layer->randomizeSettings();
}

void LayerManager::rescaleAllStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to)
{
    for (auto* layer : layers)
        layer->rescaleStrokes (from, to);
}

void LayerManager::rescaleAllStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    for (auto* layer : layers)
        layer->rescaleStrokesInverse (a, b);
}

void LayerManager::insertLayer (Layer* layer)
{
    if (layer == nullptr || layers.contains (layer))
        return;

    auto lock = lockForStackChange();
    layer->setLayerManager (this);

    if (auto* selectedLayer = getSelectedLayer())
    {
        auto* anchor = selectedLayer->getParentLayer() != nullptr ? selectedLayer->getParentLayer() : selectedLayer;
        const int index = layers.indexOf (anchor);

        if (index >= 0)
        {
            layers.insert (index + 1, layer);
            return;
        }
    }

    layers.add (layer);
}

juce::Array<Layer*> LayerManager::getLayers() const
{
    return layers;
}

void LayerManager::selectLayer (Layer* layer, bool exclusive)
{
    if (exclusive)
    {
        for (auto* stackLayer : layers)
        {
            stackLayer->setSelected (stackLayer == layer);

            for (auto* subLayer : stackLayer->getSubLayers())
                subLayer->setSelected (subLayer == layer);
        }
    }
    else if (layer != nullptr)
    {
        bool found = layers.contains (layer);

        if (auto* subLayer = dynamic_cast<SubLayer*> (layer))
            for (auto* stackLayer : layers)
                found = found || stackLayer->getSubLayers().contains (subLayer);

        if (found)
            layer->setSelected (true);
    }

    if (callback != nullptr)
        callback->selectionChanged();
}

void LayerManager::deselectLayers (Layer* layer, bool others)
{
    if (others)
    {
        for (auto* stackLayer : layers)
            if (stackLayer != layer)
                stackLayer->setSelected (false);
    }
    else if (layer != nullptr)
    {
        layer->setSelected (false);
    }
}

Layer* LayerManager::getSelectedLayer() const
{
    for (auto* layer : layers)
    {
        if (layer->isSelected())
            return layer;

        for (auto* subLayer : layer->getSubLayers())
            if (subLayer->isSelected())
                return subLayer;
    }

    return nullptr;
}

int LayerManager::getSelectedLayerIndex() const
{
    for (int i = 0; i < layers.size(); ++i)
        if (layers.getUnchecked (i)->isSelected())
            return i;

    return 0;
}

juce::Array<Layer*> LayerManager::getSelectedLayers() const
{
    juce::Array<Layer*> selected;

    for (auto* layer : layers)
        if (layer->isSelected())
            selected.add (layer);

    return selected;
}

Layer* LayerManager::getCanvasLayer() const
{
    for (int i = 1; i < layers.size(); ++i)
        if (layers.getUnchecked (i)->isCanvasLayer())
            return layers.getUnchecked (i);

    return nullptr;
}

void LayerManager::moveCanvasLayerToBottom()
{
    if (layers.size() >= 2 && layers.getUnchecked (1)->isCanvasLayer())
        return;

    for (int i = 2; i < layers.size(); ++i)
    {
        if (layers.getUnchecked (i)->isCanvasLayer())
        {
            auto lock = lockForStackChange();
            layers.move (i, 1);
            return;
        }
    }
}

bool LayerManager::isLayerAboveVisible (Layer* layer) const
{
    if (layer != nullptr && layer->getParentLayer() != nullptr)
        layer = layer->getParentLayer();

    const int index = layers.indexOf (layer);

    if (index < 0)
        return false;

    for (int i = index + 1; i < layers.size(); ++i)
        if (layers.getUnchecked (i)->isVisible())
            return true;

    return false;
}

void LayerManager::markAllLayersDirty()
{
    for (auto* layer : layers)
        layer->setDirty (true);
}

void LayerManager::invalidateFrom (Layer* layer, bool notify)
{
    int p = layers.indexOf (layer);
    if (p < 0)
        p = layers.size();

    for (int i = layers.size() - 1; i >= p; --i)
    {
        auto* stackLayer = layers.getUnchecked (i);

        if (stackLayer == layer || stackLayer->dependsOnInput)
            stackLayer->setDirty (true);
    }

    if (layer != nullptr)
        layer->setDirty (true);

    if (notify)
        requestRender (nullptr);
}

bool LayerManager::invalidateAbove (Layer* layer, bool notify)
{
    int p = layers.indexOf (layer);
    if (p < 0)
        p = layers.size();

    bool aboveIsDirty = false;

    for (int i = layers.size() - 1; i > p; --i)
    {
        auto* stackLayer = layers.getUnchecked (i);

        if (stackLayer->dependsOnInput)
        {
            stackLayer->setDirty (true);
            aboveIsDirty = true;
        }
        else if (stackLayer->isDirty())
        {
            aboveIsDirty = true;
        }
    }

    if (notify)
        requestRender (nullptr);

    return aboveIsDirty;
}

void LayerManager::requestRender (const ImageRegion* region)
{
    if (callback != nullptr)
        callback->renderRequested (true, region);
}

void LayerManager::setPendingRenderContext (const LayerRenderContext& context)
{
    const std::lock_guard<std::recursive_mutex> lock (compositionMutex);
    pendingContext = std::make_unique<LayerRenderContext> (context);
}

SxImageRgbaBytes* LayerManager::composeLayers (const ImageRegion* region, bool interactive, bool copyResult)
{
    const std::lock_guard<std::recursive_mutex> lock (compositionMutex);

    LayerRenderContext context;
    context.renderScale = callback != nullptr ? callback->getRenderScale() : 1.0f;
    context.releaseBuffers = releaseBuffers;
    context.interactive = interactive;

    if (pendingContext != nullptr)
    {
        context = *pendingContext;
        pendingContext.reset();
    }

    if (layers.isEmpty())
        return nullptr;

    if (region != nullptr)
    {
        context.region = *region;
    }
    else if (auto* base = layers.getUnchecked (0)->getRenderedImage (context); base != nullptr && base->hasPixels())
    {
        context.region = wholeImage (*base);
    }

    bool secondPass = false;

    for (int j = 1; j < layers.size(); ++j)
        secondPass = secondPass || layers.getUnchecked (j)->postProcessesComposition();

    int lastRendered = -1;

    for (int j = 0; j < layers.size(); ++j)
    {
        if (compositionCancelled())
            return nullptr;

        auto* layer = layers.getUnchecked (j);
        layer->setRenderContext (context);

        if (j == 0 || isRenderedInComposition (layer))
        {
            auto* image = layer->getRenderedImage (context);

            if (j == 0)
                context.baseImage = image;

            context.inputImage = image;
            context.inputIsClear = j > 0 && layer->leavesOutputClear();
            lastRendered = j;
        }

        if (releaseBuffers && j >= 2)
        {
            auto* below = layers.getUnchecked (j - 1);
            auto* belowOutput = below->getOutputImage();

            // Never free what the composition still reads: a layer may hand on its input.
            if (belowOutput != nullptr && isRenderedInComposition (layer) && layer->getOutputImage() != nullptr
                 && ! below->postProcessesComposition()
                 && belowOutput != context.inputImage && belowOutput != context.baseImage)
                below->releaseOutputImage();
        }
    }

    if (secondPass)
    {
        for (int j = 1; j < layers.size(); ++j)
        {
            if (compositionCancelled())
                return nullptr;

            auto* layer = layers.getUnchecked (j);

            if (isRenderedInComposition (layer) && layer->postProcessesComposition())
                if (auto* result = layer->postProcessComposition (context))
                    context.inputImage = result;

            if (releaseBuffers && j >= 2)
            {
                auto* below = layers.getUnchecked (j - 1);
                auto* belowSecond = below->getSecondImage();

                if (belowSecond != nullptr && isRenderedInComposition (layer) && layer->getSecondImage() != nullptr
                     && belowSecond != context.inputImage)
                    below->releaseSecondImage();
            }
        }

        if (! copyResult || context.inputImage == nullptr)
            return context.inputImage;

        if (! releaseBuffers)
            return context.inputImage->clone();

        // A full-size render: the picture a layer post-processed into passes
        // to the caller instead of a copy of it, and the layers' outputs are
        // not kept beside it (the next render, at another size, makes them anew).
        SxImageRgbaBytes* result = nullptr;

        for (int j = layers.size(); --j >= 1 && result == nullptr;)
            if (layers.getUnchecked (j)->getSecondImage() == context.inputImage)
                result = layers.getUnchecked (j)->takeSecondImage();

        if (result == nullptr)
            result = context.inputImage->clone();

        for (int j = 1; j < layers.size(); ++j)
            if (layers.getUnchecked (j)->getOutputImage() != context.baseImage)
                layers.getUnchecked (j)->releaseOutputImage();

        return result;
    }

    if (! copyResult || context.inputImage == nullptr)
        return context.inputImage;

    // The top layer's output passes to the caller; anything else it does not own is copied.
    if (lastRendered > 0 && context.inputImage != context.baseImage
         && context.inputImage == layers.getUnchecked (lastRendered)->getOutputImage())
        return layers.getUnchecked (lastRendered)->takeOutputImage();

    return context.inputImage->clone();
}

//==============================================================================
void LayerManager::appendLayer (Layer* layer)
{
    if (layer == nullptr || layers.contains (layer))
        return;

    auto lock = lockForStackChange();
    layer->setLayerManager (this);
    layers.add (layer);
}

void LayerManager::insertLayerAfterIndex (Layer* layer, int index)
{
    if (layer == nullptr || layers.contains (layer))
        return;

    auto lock = lockForStackChange();
    layer->setLayerManager (this);
    layers.insert (index + 1, layer);
}

void LayerManager::insertLayerBefore (Layer* layer, Layer* existing)
{
    const int index = layers.indexOf (existing);

    if (layer == nullptr || index < 0 || layers.contains (layer))
        return;

    auto lock = lockForStackChange();
    layer->setLayerManager (this);
    layers.insert (index, layer);
}

void LayerManager::deleteLayer (Layer* layer)
{
    auto lock = lockForStackChange();
    int p = layers.indexOf (layer);

    if (p >= 0)
    {
        invalidateFrom (layer, false);
        layers.remove (p);
        delete layer;
    }
    else
    {
        p = 0;
    }

    for (int i = layers.size() - 1; i >= p; --i)
        if (layers.getUnchecked (i)->dependsOnInput)
            layers.getUnchecked (i)->setDirty (true);
}

void LayerManager::replaceFirstEffectLayer (Layer* layer, bool deleteOld)
{
    auto lock = lockForStackChange();

    if (layers.size() >= 2)
    {
        auto* old = layers.getUnchecked (1);

        if (deleteOld)
            deleteLayer (old);
        else
            layers.remove (1);
    }

    if (layer == nullptr || layers.contains (layer))
        return;

    layer->setLayerManager (this);
    layers.add (layer);
    layer->setDirty (true);
}

void LayerManager::detachLayer (Layer* layer)
{
    const int index = layers.indexOf (layer);

    if (index < 0)
        return;

    auto lock = lockForStackChange();
    layers.remove (index);
}

Layer* LayerManager::getFirstEffectLayer() const
{
    return layers.size() >= 2 ? layers.getUnchecked (1) : nullptr;
}

void LayerManager::removeAllLayers (bool includeBaseLayer, bool deleteLayers)
{
    auto lock = lockForStackChange();

    if (includeBaseLayer)
    {
        if (deleteLayers)
        {
            while (! layers.isEmpty())
                deleteLayer (layers.getFirst());
        }
        else
        {
            layers.clear();
        }

        return;
    }

    while (layers.size() > 1)
    {
        auto* top = layers.removeAndReturn (layers.size() - 1);

        if (deleteLayers)
            delete top;
    }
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
        created.release();
    }
}

bool LayerManager::hasRoomForLayer() const
{
    const int maximum = getMaximumLayerCount();
    return maximum < 0 || layers.size() - 1 < maximum;
}

void LayerManager::writeLayerStack (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    dictionary.setInt ("LayerCount", juce::jmax (0, layers.size() - 1));
    dictionary.setInt ("SelectedLayer", getSelectedLayerIndex());

    for (int i = 1; i < layers.size(); ++i)
    {
        auto* layer = layers.getUnchecked (i);
        const juce::String index (i);

        dictionary.setString ("ClassName" + index, layer->getClassName());

        SxPropertySet effect;
        layer->saveState (effect, options);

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
        auto* app = getAppComponent();
        callback->renderRequested (app != nullptr ? app->showsProgressAfterStackRestore() : true, nullptr);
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
        removeAllLayers (false, true);

        const auto stored = findStoredIndices (dictionary);

        for (const int i : stored.layers)
        {
            if (i < 1)
                continue;

            if (i > layerCount || ! hasRoomForLayer())
                break;

            const juce::String index (i);
            std::unique_ptr<Layer> layer (createLayerByClassName (dictionary.getValue ("ClassName" + index)));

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

        if (getSelectedLayer() == nullptr && layers.size() >= 2)
        {
            const int top = layers.size() - 1;
            selectLayer (layers.getUnchecked (selectedIndex >= 1 && selectedIndex <= top ? selectedIndex : top), true);
        }
    }

    requestRender (nullptr);
}

void LayerManager::writeLayerPreset (SxPropertySet& dictionary)
{
    // First in the dictionary; the number of layers actually stored is known at the end.
    dictionary.setInt ("LayerCount", 0);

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

    if (maximum >= 0 && (juce::int64) layers.size() - 1 + (juce::int64) layerCount > (juce::int64) maximum)
        return false;

    {
        auto lock = lockForStackChange();

        const auto stored = findStoredIndices (dictionary);
        const LayerStateOptions options;

        for (const int k : stored.layers)
        {
            if (k >= layerCount)
                break;

            const juce::String index (k);
            std::unique_ptr<Layer> layer (createLayerByClassName (dictionary.getValue ("ClassName" + index)));

            if (layer == nullptr)
                continue;

            layer->setLayerManager (this);
            layer->setLayerCallback (layerCallback);

            SxPropertySet effect;

            if (readEffectDictionary (dictionary, "EffectDictionary" + index, effect))
            {
                layer->loadState (effect, options);
                readSubLayers (layer.get(), dictionary, index, stored.subLayersOf (k), layerCallback, options);
            }

            layers.add (layer.release());
        }

        if (layers.size() >= 2)
            selectLayer (layers.getLast(), true);
    }

    requestRender (nullptr);
    return true;
}
