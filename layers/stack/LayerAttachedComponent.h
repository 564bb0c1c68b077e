#pragma once

class Layer;
class SxPropertySet;
class SxImageRgbaBytes;
struct LayerRenderContext;
struct LayerStateOptions;
namespace juce { class Component; }

// A self-contained object that follows a layer's life: it receives the
// layer's events with the layer's arguments and is destroyed with the layer.
class LayerAttachedComponent
{
public:
    virtual ~LayerAttachedComponent() = default;

    virtual void controlChanged (juce::Component* sender) {}
    virtual void refreshControls() {}
    virtual void buildToolPanel (Layer* layer) {}
    virtual void loadState (const SxPropertySet& dictionary, const LayerStateOptions& options) {}
    virtual void saveState (SxPropertySet& dictionary, const LayerStateOptions& options) {}
    virtual void sourceImageChanged (SxImageRgbaBytes* workingImage, bool flag) {}
    virtual void releaseControls() {}
    virtual void rescaleStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to) {}
    virtual void rescaleStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b) {}
    virtual void render (LayerRenderContext& context) {}
};
