#pragma once

#include <juce_core/juce_core.h>
#include <memory>

class Layer;
class LayerItem;
class GenericImageList;
class SegmentController;
class SxComponent;
class SxMainTabComponent;
class SxTool;
namespace juce { class Component; class KeyPress; }

// The widgets of one layer: the tab pages of its control panel, its tool
// strip and canvas tools, and what they do. The layer kinds' controls live in
// a library that only programs with a user interface link; a layer hands its
// panel operations over to its controls, with the meaning Layer gives them.
// Every operation does nothing by default.
class LayerControls
{
public:
    virtual ~LayerControls() = default;

    virtual void imageChosen (GenericImageList* list, int index) {}
    virtual void deleteUiComponents() {}
    virtual void releaseControls() {}
    virtual void prepareControls() {}
    virtual void addTool (SxTool* tool) {}
    virtual void removeTool (SxTool* tool) {}
    virtual SxTool* getCurrentTool()                          { return nullptr; }
    virtual bool hasTools()                                   { return false; }
    virtual SxComponent* buildToolPanel()                     { return nullptr; }
    virtual bool acceptsTool (SxTool* tool)                   { return true; }
    virtual void activateTool (SxTool* tool) {}
    virtual void buildAdjustPanel() {}
    virtual void controlsShown() {}
    virtual void createTabPages() {}
    virtual void controlChanged (juce::Component* sender) {}
    virtual void segmentSelected (int index, SegmentController* row) {}
    virtual void refreshControls() {}
    virtual juce::Array<SxMainTabComponent*> getTabPages()   { return {}; }
    virtual bool keyPressed (const juce::KeyPress& key)      { return false; }
    virtual bool keyStateChanged (bool isKeyDown)            { return false; }
    virtual void updateControlLayout() {}
    virtual juce::Array<SxTool*> getTools() const            { return {}; }
    virtual SxComponent* getToolStrip() const                { return nullptr; }
};

// Makes each layer's controls and its row in the layer panel. The application
// installs one at start-up, before any layer is shown.
class LayerControlsFactory
{
public:
    virtual ~LayerControlsFactory() = default;

    virtual std::unique_ptr<LayerControls> createControls (Layer& layer) = 0;
    virtual LayerItem* createLayerItem (Layer& layer) = 0;
};

// The installed factory, or null.
LayerControlsFactory* getLayerControlsFactory();
// The caller keeps the factory alive while it is installed; null removes it.
void setLayerControlsFactory (LayerControlsFactory* factory);
