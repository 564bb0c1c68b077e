#pragma once

#include "SxTool.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxMainTabControllerCallback.h"
#include "ui/SxToolCallback.h"

class LayerManager;
class SxImageComponent;

// The row of canvas tool buttons: the main component's tools, then those of the
// one selected layer, a divider, and the options of the current tool. While
// disabled, a blocking cover lies over it and catches the clicks.
class SxToolTabController : public SxComponent,
                            public SxToolCallback,
                            public SxControlChangedCallback,
                            public SxMainTabControllerCallback
{
public:
    explicit SxToolTabController (LayerManager* layerManager);
    ~SxToolTabController() override;

    virtual void reservedOperation1() {}
    virtual void selectTool (SxTool* tool, bool active);
    virtual void reservedOperation2() {}
    virtual void buildToolRow (bool withLayerTools, bool showOptions);
    void setEnabled (bool shouldBeEnabled) override;
    void resized() override;

    // Pixels at the right end of the row that something in front covers
    // (the side column's arrow); options too wide for what is left are
    // drawn smaller rather than run under it.
    void setCoveredRightWidth (int pixels);

    void toolChanged() override {}
    void toolActiveChanged (SxTool* tool, bool active) override    { selectTool (tool, active); }
    void controlChanged (juce::Component*) override {}
    void mainTabChanged() override {}

    SxTool* getCurrentTool() const noexcept                 { return currentTool; }
    SxComponent* getOptionsContainer() const noexcept       { return optionsContainer; }
    SxComponent* getBlockingComponent() const noexcept      { return blockingComponent; }
    SxImageComponent* getDivider() const noexcept           { return divider; }

private:
    void fitOptionsIntoRow();

    LayerManager* layerManager;
    int coveredRightWidth = 0;
    SxTool* currentTool = nullptr;
    SxComponent* blockingComponent = nullptr;
    SxComponent* optionsContainer = nullptr;
    SxImageComponent* divider = nullptr;
    // Tools that report to us; they outlive the row and must forget it when it goes.
    juce::Array<juce::Component::SafePointer<SxTool>> listenedTools;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxToolTabController)
};
