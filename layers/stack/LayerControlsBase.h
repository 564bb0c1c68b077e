#pragma once

#include "layers/stack/LayerControls.h"
#include "ui/SxComponent.h"

class SxUpdateComponent;

// What the controls of every layer hold: the tab pages of its panel, its
// canvas tools and the current one, the tool strip and the widgets a refresh
// re-reads. A layer kind's controls derive from it and build their pages.
class LayerControlsBase : public LayerControls
{
public:
    explicit LayerControlsBase (Layer& owner);
    ~LayerControlsBase() override;

    void imageChosen (GenericImageList* list, int index) override {}
    void deleteUiComponents() override;
    void releaseControls() override;
    void prepareControls() override {}
    void addTool (SxTool* tool) override;
    void removeTool (SxTool* tool) override;
    SxTool* getCurrentTool() override                       { return currentTool; }
    bool hasTools() override                                { return ! tools.isEmpty(); }
    SxComponent* buildToolPanel() override                  { return nullptr; }
    bool acceptsTool (SxTool* tool) override                { return true; }
    void activateTool (SxTool* tool) override;
    void buildAdjustPanel() override;
    void controlsShown() override {}
    void createTabPages() override;
    // The attached components hear of a change no control of the kind claims.
    void controlChanged (juce::Component* sender) override;
    void segmentSelected (int index, SegmentController* row) override {}
    void refreshControls() override;
    juce::Array<SxMainTabComponent*> getTabPages() override { return tabPages; }
    bool keyPressed (const juce::KeyPress& key) override    { return false; }
    bool keyStateChanged (bool isKeyDown) override          { return false; }
    void updateControlLayout() override {}
    juce::Array<SxTool*> getTools() const override          { return tools; }
    SxComponent* getToolStrip() const override              { return toolStrip.getComponent(); }

    void addToRefreshList (SxUpdateComponent* control)      { refreshList.addIfNotAlreadyThere (control); }

protected:
    Layer& layer;

    SxTool* currentTool = nullptr;
    juce::Array<SxTool*> tools;                                 // owned
    juce::Array<SxMainTabComponent*> tabPages;                  // owned
    juce::Array<SxUpdateComponent*> refreshList;                // owned by the pages

    // Owned by the layer until it is placed in the main component's tool area.
    juce::Component::SafePointer<SxComponent> toolStrip;

private:
    void deleteTabPages();
    void deleteToolStripUnlessHandedOver();

    JUCE_DECLARE_NON_COPYABLE (LayerControlsBase)
};
