#pragma once

#include <juce_core/juce_core.h>
#include "foundation/ImageRegion.h"

class SxTool;
class LayerManager;
class GenericAppDocument;
namespace juce { class Component; class ApplicationProperties; }

// What the foundation and the layers ask of the main component: the
// product's names and limits, and a few services. Exactly one instance is
// installed at a time; the real main component implements this interface,
// tools and tests install a HeadlessAppComponent.
class GenericAppComponent
{
public:
    virtual ~GenericAppComponent() = default;

    virtual juce::String getResourcePackName() const   { return "Lumivale"; }
    virtual juce::String getProductName() const        { return "Lumivale"; }
    virtual ImageRegion getWorkingImageBounds() const  { return ImageRegion::of (0, 0, 1024, 1024); }
    virtual int getMaximumLayerCount() const           { return -1; }
    virtual bool usesLayerTools() const                { return true; }
    virtual bool showsProgressAfterStackRestore() const { return true; }

    // Services the layers call; headless hosts do nothing.
    virtual void setCurrentTool (SxTool*) {}
    virtual SxTool* getCurrentTool() const { return nullptr; }
    // Forgets the current tool (here and in the document view) without
    // switching it off: its owner is destroying it.
    virtual void clearCurrentToolPointers() {}
    virtual SxTool* getPanTool() const { return nullptr; }
    virtual void renderArea (const ImageRegion& region, bool interactive) {}
    virtual void grabKeyboardFocusFromLayer() {}

    // Widget toolkit: modal pop-ups, the quit state and the reports of the workspace's own widgets.
    virtual void enterModalPanel (juce::Component* panel, bool canvasInput) {}
    virtual void exitModalPanel (juce::Component* panel) {}
    virtual bool isCanvasInputEnabled() const { return true; }
    virtual bool isQuitRequested() const { return false; }
    virtual void controlChanged (juce::Component* sender) {}
    // The workspace component that dialogs and alerts add themselves to; null headless.
    virtual juce::Component* getMainComponent();
    virtual juce::ApplicationProperties* getSettings() { return nullptr; }

    // Document view and canvas tools.
    virtual bool isHostMode (int mode) const { return mode == 0; }
    virtual LayerManager* getLayerManager() const { return nullptr; }
    virtual GenericAppDocument* getDocumentView() const { return nullptr; }
    virtual bool cropResetsLayers() const { return true; }
};

// The process-wide main component, or null when none is installed.
GenericAppComponent* getAppComponent();
void setAppComponent (GenericAppComponent* component);

// The product's configuration without a window: names "Lumivale", working
// image bounds (0, 0, 1500, 1500) and at most ten layers.
class HeadlessAppComponent : public GenericAppComponent
{
public:
    HeadlessAppComponent();
    ~HeadlessAppComponent() override;

    ImageRegion getWorkingImageBounds() const override { return ImageRegion::of (0, 0, 1500, 1500); }
    int getMaximumLayerCount() const override          { return 10; }
};
