#pragma once

#include "layers/paper/CanvasEffectV2.h"
#include "layers/stack/LayerControlsBase.h"
#include "document/SxPlacementToolCallback.h"

class SxColorChipSelectionSlider;
class SxLabelImageList;
class SxLabelImageListSlider;
class SxLabelSegmentController;
class SxLabelSlider;
class SxOffsetControl;

// The Paper layer's Adjust page, its tool strip with the painted edge's
// placement tool, and the callbacks of both.
class CanvasEffectV2Panel : public LayerControlsBase,
                            public SxPlacementToolCallback
{
public:
    explicit CanvasEffectV2Panel (CanvasEffectV2& layer);
    ~CanvasEffectV2Panel() override;

    void imageChosen (GenericImageList* list, int index) override;
    void releaseControls() override;
    SxComponent* buildToolPanel() override;
    void buildAdjustPanel() override;
    void controlChanged (juce::Component* sender) override;
    void refreshControls() override;
    void updateControlLayout() override;

    // The painted edge's placement tool: a drag shows a quick preview, the
    // end of the edit records an undo state and renders.
    void placementChanged (SxPlacementTool* tool, SxPlacement* placement, const SxPlacement& before,
                           bool finished) override;
    // The tool edits a copy on the message thread; every reported change is
    // written back under the lock, so a render never reads half an edit.
    juce::Array<SxPlacement*> getPlacements (SxPlacementTool*) override;
    void placementSelected (SxPlacementTool*, SxPlacement*) override;

    // The controls while the page and the tool strip exist.
    struct Controls
    {
        juce::Component::SafePointer<SxLabelSegmentController> styleRow, backgroundRow;
        juce::Component::SafePointer<SxLabelImageList> paperList;
        juce::Component::SafePointer<SxColorChipSelectionSlider> colorChip;
        juce::Component::SafePointer<SxLabelImageListSlider> edgeList;
        juce::Component::SafePointer<SxLabelSlider> strokeSizeSlider;
        juce::Component::SafePointer<SxComponent> directionRow;
        juce::Component::SafePointer<SxOffsetControl> directionKnob;
        juce::Component::SafePointer<juce::Component> placementTool;
    };

    const Controls& getControls() const noexcept   { return controls; }

private:
    void buildPaperRows (SxMainTabComponent& page);
    void buildEdgeRows (SxMainTabComponent& page);

    CanvasEffectV2& paper;
    Controls controls;
    SxPlacement editedPlacement;    // the tool's copy, message thread only

    JUCE_DECLARE_NON_COPYABLE (CanvasEffectV2Panel)
};
