/*
 * Keeps the order of one stack of layers and answers questions about which layers are in it and
 * selected. Methods that change the array first take lockForStackChange, so a running composition
 * has stopped before a layer moves or is freed, and an arriving layer gets its manager before it
 * enters the array. Selection has no list of its own: it is a flag on each layer and sublayer,
 * found by scanning. Sublayers are not in the array, so where they matter they are reached through
 * their parent. The insertions and removals do not call requestRender themselves, so their caller
 * has to ask for the new picture.
 */
#include "layers/stack/LayerManager.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManagerCallback.h"
#include "layers/stack/SubLayer.h"

// The order of the stack, its selection, and the layers' arrival and removal.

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
    // The stack owns its layers through plain pointers, so one listed twice would be deleted twice
    // by the destructor.
    if (layer == nullptr || layers.contains (layer))
        return;

    auto lock = lockForStackChange();
    layer->setLayerManager (this);

    // The new layer goes directly above the selected one. A selected sublayer has no index in the
    // stack, so its parent stands in: with a sublayer of layer 2 selected, the new layer lands at
    // index 3. With nothing selected it goes on top.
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
    // An exclusive selection sets the match and clears the rest in one pass, so a null layer
    // clears the whole selection. Otherwise the layer is added to the selection, but only if it or
    // its parent is in this stack.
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
    // With others set, the given layer keeps whatever flag it had. Unlike selectLayer, this does
    // not tell the host that the selection changed.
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
    // Goes from the bottom up, each layer before its own sublayers, so of several selected the
    // lowest is returned.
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

    // Zero stands for a selected base layer, for no selection and for a selected sublayer alike.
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
    // Returns before the lock is taken, so a stack already in order does not cancel a running
    // composition.
    if (layers.size() >= 2 && layers.getUnchecked (1)->isCanvasLayer())
        return;

    for (int i = 2; i < layers.size(); ++i)
    {
        if (layers.getUnchecked (i)->isCanvasLayer())
        {
            auto lock = lockForStackChange();
            // Index 1 is the lowest place above the base: base, A, B, canvas becomes base, canvas,
            // A, B.
            layers.move (i, 1);
            return;
        }
    }
}

bool LayerManager::isLayerAboveVisible (Layer* layer) const
{
    // A sublayer is judged by the place of its parent.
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
        // Must come before the removal: invalidateFrom finds the layers above by this layer's
        // index.
        invalidateFrom (layer, false);
        layers.remove (p);
        delete layer;
    }
    else
    {
        p = 0;
    }

    // The layer that lay above the deleted one now has its index, so the loop starts at p. For a
    // layer not in this stack, which is not deleted, p is 0 and every layer that depends on its
    // input is marked.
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

        // deleteLayer takes the lock again on this thread, which the recursive mutex allows.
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
    // The layer is not deleted. The caller owns it from here on, because the destructor frees only
    // what is still in the array.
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

    // Takes layers from the top until only the base is left. With deleteLayers off, whoever else
    // holds the pointers has to free them.
    while (layers.size() > 1)
    {
        auto* top = layers.removeAndReturn (layers.size() - 1);

        if (deleteLayers)
            delete top;
    }
}
