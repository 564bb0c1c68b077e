#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>
#include "ui/GenericImageListCallback.h"
#include "ui/SegmentControllerCallback.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxMainTabComponentCallback.h"
#include "ui/SxTabPageOwner.h"
#include "layers/stack/LayerRenderContext.h"
#include "layers/stack/LayerStateOptions.h"

class SxPropertySet;
class SxImageRgbaBytes;
class SxComponent;
class SxMainTabComponent;
class SxTool;
class LayerItem;
class LayerManager;
class LayerCallback;
class LayerAttachedComponent;
class LayerControls;
class SubLayer;
class GenericAppDocument;

// The base of every layer of the stack: name, opacity, visibility, selection
// and dirty flags, canvas tools, control pages, cached images, the render
// context that composition hands it, optional sub-layers and the common part
// of its stored settings. Layer kinds override the virtual operations below;
// their order is part of the contract and stays as it is.
//
// Everything runs on the message thread except rendering (getRenderedImage,
// render, the allocations, postProcessComposition), which runs on the thread
// composing the stack.
//
// The widgets (tab pages, tool strip, canvas tools, the row of the layer
// panel) are the layer's controls, which a library of their own builds: the
// panel operations below hand over to them (LayerControls). Where no controls
// factory is installed (headless programs) a layer has no widgets and those
// operations do nothing.
class Layer : public GenericImageListCallback,
              public SegmentControllerCallback,
              public juce::Button::Listener,
              public SxControlChangedCallback,
              public juce::Slider::Listener,
              public juce::MultiTimer,
              public SxMainTabComponentCallback,
              public SxTabPageOwner
{
public:
    Layer();
    ~Layer() override;

    void imageChosen (GenericImageList* list, int index) override;
    virtual void deleteUiComponents();
    virtual Layer* createInstance();
    virtual void copyFrom (Layer* source);
    virtual LayerItem* createLayerItem();
    virtual void releaseControls();
    virtual void prepareControls();
    virtual bool hasOpacityControl();
    virtual void resetToDefaults();
    virtual void reservedHook1();
    virtual void randomizeSettings();
    virtual juce::String getDisplayName();
    virtual juce::String getPresetFolderName();
    virtual juce::String getLayerName();
    virtual void addTool (SxTool* tool);
    virtual void removeTool (SxTool* tool);
    virtual SxTool* getCurrentTool();
    virtual bool hasTools();
    virtual void reservedHook2();
    virtual SxComponent* buildToolPanel();
    virtual bool acceptsTool (SxTool* tool);
    virtual void activateTool (SxTool* tool);
    virtual void reservedHook3();
    virtual void attachComponent (LayerAttachedComponent* component);
    virtual void detachComponent (LayerAttachedComponent* component);
    virtual void buildAdjustPanel();
    virtual void controlsShown();
    virtual bool tabPagesScrollable();
    virtual void createTabPages();
    virtual int getTabPageCount();
    void controlChanged (juce::Component* sender) override;
    void timerCallback (int timerId) override;
    void segmentSelected (int index, SegmentController* row) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    virtual void refreshControls();
    virtual void addUndoState();
    virtual juce::Array<SxMainTabComponent*> getTabPages();
    virtual SxTool* getDefaultTool();
    virtual void* reservedQuery();
    virtual bool hasEffectPresetsFolder();
    virtual void installEffectPresets();
    virtual void saveState (SxPropertySet& dictionary, const LayerStateOptions& options);
    virtual void loadState (const SxPropertySet& dictionary, const LayerStateOptions& options);
    virtual void markDirty();
    virtual void sourceImageChanged (SxImageRgbaBytes* workingImage, bool flag);
    virtual void releaseCaches();
    virtual SxImageRgbaBytes* prepareSourceImage (SxImageRgbaBytes* image);
    virtual void reservedHook4();
    virtual void rescaleStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to);
    virtual void rescaleStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b);
    virtual void requestRender (const ImageRegion* region);
    virtual bool isCanvasLayer();
    virtual bool isSelected();
    virtual void setSelected (bool shouldBeSelected);
    virtual int getSelectedTabPage();
    virtual int getDefaultTabPage();
    virtual bool isVisible();
    virtual void setVisible (bool shouldBeVisible);
    virtual bool isDirty();
    virtual void setDirty (bool shouldBeDirty);
    virtual void render (LayerRenderContext& context);
    virtual SxImageRgbaBytes* getRenderedImage (LayerRenderContext& context);
    virtual void allocateOutputImage (const LayerRenderContext& context);
    virtual void releaseOutputImage();
    virtual bool rendersWhenHidden();
    virtual bool postProcessesComposition();
    // Whether the output image holds nothing (every byte 0): the layers
    // above then need not read it, and its untouched pages cost no memory.
    virtual bool leavesOutputClear() const { return false; }
    // For a layer that leaves its output clear and lays a paper under the
    // picture later: that paper's colour, when it is one opaque colour.
    virtual std::optional<PackedColor> getPaperTone() const { return std::nullopt; }
    virtual SxImageRgbaBytes* postProcessComposition (LayerRenderContext& context);
    virtual void releaseSecondImage();
    virtual void paintDocumentOverlay (juce::Graphics& g, GenericAppDocument* view, const juce::Rectangle<int>& visibleArea);
    virtual bool keyPressed (const juce::KeyPress& key);
    virtual bool keyStateChanged (bool isKeyDown);
    virtual float getRenderScale();
    virtual void renderRegionNow (const ImageRegion& region, bool interactive);
    virtual void renderAllNow (bool interactive);
    virtual void allocateWorkImage (const LayerRenderContext& context);
    virtual void reservedHook5();
    virtual void addSubLayer (SubLayer* subLayer);
    virtual void insertSubLayerAfter (SubLayer* subLayer, int index);
    virtual void removeSubLayer (SubLayer* subLayer);
    virtual void rescaleSubLayerStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to);
    virtual void rescaleSubLayerStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b);
    virtual void forwardToSubLayers (const juce::var& a, const juce::var& b, const juce::var& c);
    virtual void forwardToVisibleSubLayers (const juce::var& a, const juce::var& b, const juce::var& c,
                                            const juce::var& d, const juce::var& e);
    virtual void forwardToVisibleSubLayers2 (const juce::var& a, const juce::var& b, const juce::var& c,
                                             const juce::var& d, const juce::var& e, const juce::var& f);
    // Lays the controls out again after the layer row changed the visibility;
    // the layers whose controls depend on it override this.
    virtual void updateControlLayout();

    //==============================================================================
    void allocateSecondImage (const LayerRenderContext& context);
    void releaseWorkImage();

    // The name stored in dictionaries ("ChalkEffect", ...): the class's own name.
    juce::String getClassName() const;

    LayerManager* getLayerManager() const noexcept         { return layerManager; }
    void setLayerManager (LayerManager* manager) noexcept  { layerManager = manager; }
    LayerCallback* getLayerCallback() const noexcept       { return layerCallback; }
    void setLayerCallback (LayerCallback* callback) noexcept { layerCallback = callback; }

    const juce::String& getName() const noexcept           { return name; }
    void setName (const juce::String& newName)              { name = newName; }
    float getOpacity() const noexcept                       { return opacity; }
    void setOpacity (float newOpacity) noexcept             { opacity = newOpacity; }

    // Written by the main component's tab controller.
    void setSelectedTabPage (int index) override            { selectedTabPage = index; }

    SxImageRgbaBytes* getOutputImage() const noexcept       { return outputImage; }
    SxImageRgbaBytes* getSecondImage() const noexcept       { return secondImage; }
    SxImageRgbaBytes* getWorkImage() const noexcept         { return workImage; }
    // Hands the output image to the caller, who then owns it.
    SxImageRgbaBytes* takeOutputImage() noexcept;
    // Hands the second image to the caller, who then owns it.
    SxImageRgbaBytes* takeSecondImage() noexcept;

    const LayerRenderContext& getRenderContext() const noexcept { return renderContext; }
    void setRenderContext (const LayerRenderContext& context) noexcept { renderContext = context; }

    const juce::Array<SubLayer*>& getSubLayers() const noexcept { return subLayers; }
    Layer* getParentLayer() const noexcept                  { return parentLayer; }
    void setParentLayer (Layer* parent) noexcept            { parentLayer = parent; }

    // The canvas tools and the tool strip of the layer's controls; none without them.
    juce::Array<SxTool*> getTools() const;
    SxComponent* getToolStrip() const;

    // The layer's controls, made by the installed factory when first asked
    // for (message thread); null when no factory is installed.
    LayerControls* getLayerControls();
    // The controls made so far, or null; safe on any thread.
    LayerControls* findLayerControls() const noexcept     { return controls.load(); }

    // What the base layer does with a control change: it tells the attached components.
    void forwardControlChange (juce::Component* sender);

    // ~/.config/<product>/EffectPresets/<preset folder name>/
    juce::File getEffectPresetsFolder();

    // The layer's output depends on the image below it: invalidation below marks it dirty.
    bool dependsOnInput = true;
    // The layer goes into layer presets.
    bool exportable = true;
    bool subLayersExpanded = true;

protected:
    // Destroys the controls (and with them every widget of the layer); a kind
    // whose widgets report to it calls this first in its destructor.
    void destroyControls();

    float opacity = 1.0f;
    bool opacityControl = false;
    juce::String name;

    juce::Array<LayerAttachedComponent*> attachedComponents;    // owned
    int selectedTabPage = -1;

    SxImageRgbaBytes* outputImage = nullptr;
    SxImageRgbaBytes* secondImage = nullptr;
    SxImageRgbaBytes* workImage = nullptr;

    LayerCallback* layerCallback = nullptr;
    LayerManager* layerManager = nullptr;
    LayerRenderContext renderContext;

    bool selected = false;
    // Both flags are read by the composing thread while the message thread may change them.
    std::atomic<bool> visible { true };
    std::atomic<bool> dirty { true };

    juce::Array<SubLayer*> subLayers;   // owned
    Layer* parentLayer = nullptr;

private:
    // Owned; made on the message thread, read by the render's tool queries.
    std::atomic<LayerControls*> controls { nullptr };

    JUCE_DECLARE_NON_COPYABLE (Layer)
};
