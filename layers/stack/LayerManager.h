#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include "foundation/SxPropertySet.h"
#include "layers/stack/LayerRenderContext.h"
#include "layers/stack/LayerStateOptions.h"

class Layer;
class LayerCallback;
class LayerManagerCallback;
class SxImageRgbaBytes;

// Owns one ordered stack of layers (index 0 is the base image layer, higher
// indices lie on top) and composes it into one picture. Keeps the selection,
// marks layers dirty when something below them changes, asks its host for
// renders, and holds a small settings dictionary through which a layer
// publishes values to the layers above it.
//
// Threads: the stack is changed on the message thread only; one composition
// runs at a time on whichever thread renders. Every operation that changes
// the stack cancels a running composition and waits for it to stop before it
// touches anything the composition uses (lockForStackChange). Whoever frees
// something else a composition reads (the base layer's working image, a
// layer's caches) holds that lock while doing so. Lock order: this lock
// before the GPU lock.
class LayerManager
{
public:
    LayerManager();
    virtual ~LayerManager();

    virtual void resetAllLayers();
    virtual void randomizeAllLayers();
    virtual void rescaleAllStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to);
    virtual void rescaleAllStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b);
    virtual void insertLayer (Layer* layer);
    virtual juce::Array<Layer*> getLayers() const;
    virtual void selectLayer (Layer* layer, bool exclusive);
    virtual void deselectLayers (Layer* layer, bool others);
    virtual Layer* getSelectedLayer() const;
    virtual int getSelectedLayerIndex() const;
    virtual juce::Array<Layer*> getSelectedLayers() const;
    virtual Layer* getCanvasLayer() const;
    virtual void moveCanvasLayerToBottom();
    virtual bool isLayerAboveVisible (Layer* layer) const;
    virtual void markAllLayersDirty();
    virtual void invalidateFrom (Layer* layer, bool notify);
    virtual bool invalidateAbove (Layer* layer, bool notify);
    virtual void requestRender (const ImageRegion* region);
    virtual void setPendingRenderContext (const LayerRenderContext& context);
    // Null for an empty stack, when it was stopped (a change of the stack,
    // or its thread asked to end: whyFailed is empty), or when a layer's
    // drawing failed; then whyFailed, when given, says why (it is emptied
    // otherwise). After one that did not complete, the next composes the
    // whole image whatever region it is given. Never throws: callers on the message thread
    // would end the program. A layer that failed stays dirty and draws again
    // in the next composition.
    virtual SxImageRgbaBytes* composeLayers (const ImageRegion* region, bool interactive, bool copyResult,
                                             juce::String* whyFailed = nullptr);
    // Whether the next composition draws the whole image whatever its region.
    bool composesWholeNext();

    //==============================================================================
    void appendLayer (Layer* layer);
    void insertLayerAfterIndex (Layer* layer, int index);
    void insertLayerBefore (Layer* layer, Layer* existing);
    void deleteLayer (Layer* layer);
    void replaceFirstEffectLayer (Layer* layer, bool deleteOld);
    void detachLayer (Layer* layer);
    Layer* getFirstEffectLayer() const;
    void removeAllLayers (bool includeBaseLayer, bool deleteLayers);

    // Stack dictionaries (presets, projects, undo snapshots) and layer presets.
    void writeLayerStack (SxPropertySet& dictionary, const LayerStateOptions& options);
    void readLayerStack (const SxPropertySet& dictionary, LayerCallback* callback, const LayerStateOptions& options);
    void writeLayerPreset (SxPropertySet& dictionary);
    bool appendLayerPreset (const SxPropertySet& dictionary, LayerCallback* callback);

    //==============================================================================
    void setCallback (LayerManagerCallback* newCallback) noexcept  { callback = newCallback; }
    LayerManagerCallback* getCallback() const noexcept              { return callback; }

    void setReleaseBuffers (bool shouldRelease) noexcept  { releaseBuffers = shouldRelease; }
    bool getReleaseBuffers() const noexcept               { return releaseBuffers; }

    SxPropertySet& getSettingsDictionary() noexcept       { return settings; }

    int getNumLayers() const noexcept                     { return layers.size(); }
    Layer* getLayer (int index) const noexcept            { return layers[index]; }
    int indexOfLayer (const Layer* layer) const noexcept  { return layers.indexOf (const_cast<Layer*> (layer)); }

    // Cancels a running composition, waits for it to stop and keeps any other
    // from starting while the returned lock is held.
    std::unique_lock<std::recursive_mutex> lockForStackChange();

    // Layer kinds call this when loading changed settings that every layer
    // shares (linked colour enhance and the like), so an undo that reloads
    // one layer redraws them all.
    static void noteSharedLayerSettingsChanged() noexcept;

private:
    void offerBaseImage (const LayerRenderContext& context);
    bool tryUndoFastPath (const SxPropertySet& dictionary, int layerCount, int selectedIndex,
                          const LayerStateOptions& options);
    void readSubLayers (Layer* layer, const SxPropertySet& dictionary, const juce::String& index,
                        const std::set<int>& storedSubIndices, LayerCallback* layerCallback,
                        const LayerStateOptions& options);
    void writeSubLayers (Layer* layer, SxPropertySet& dictionary, const juce::String& index);
    bool hasRoomForLayer() const;
    const SxImageRgbaBytes* getBaseImageForRegion (LayerRenderContext& context);
    SxImageRgbaBytes* compose (const ImageRegion* region, bool interactive, bool copyResult);

    SxPropertySet settings;
    std::unique_ptr<LayerRenderContext> pendingContext;
    bool releaseBuffers = false;
    juce::Array<Layer*> layers;
    LayerManagerCallback* callback = nullptr;

    std::recursive_mutex compositionMutex;
    std::atomic<int> pendingStackChanges { 0 };
    // Guarded by compositionMutex.
    bool lastCompositionIncomplete = false;

    JUCE_DECLARE_NON_COPYABLE (LayerManager)
};
