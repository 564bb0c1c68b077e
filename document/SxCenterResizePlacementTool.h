#pragma once

#include "SxPlacementTool.h"

// The placement tool of a layer with one placement edited at a time (the
// signature): a corner scales about the centre and turns, the inside moves
// with the centre kept on the picture; no edge handles. It picks the layer's
// placement when switched on, and ends an arrow-key run 1500 ms after the
// last key release.
class SxCenterResizePlacementTool : public SxPlacementTool
{
public:
    SxCenterResizePlacementTool (const juce::String& componentName, const juce::Image& normal,
                                 const juce::Image& over, const juce::Image& active);
    ~SxCenterResizePlacementTool() override;

    void setActive (bool shouldBeActive) override;
    void timerCallback (int timerId) override;
    bool toolKeyPressed (const juce::KeyPress& key) override;
    void toolMouseUp (const juce::MouseEvent& e) override;
    void toolMouseDown (const juce::MouseEvent& e) override;
    void toolMouseDrag (const juce::MouseEvent& e) override;
    void drawResizeHandles (juce::Graphics&, SxPlacement&) override {}

    SxPlacement* getCurrentPlacement() const noexcept   { return currentPlacement; }
    int getEditMode() const noexcept                     { return mode; }

    bool reportSteps = false;
    bool keepCentreInside = true;

    enum EditMode { noEdit = 0, moveEdit = 1, resizeEdit = 2 };
    static constexpr int nudgeEndDelayMs = 1500;

private:
    int getNudgeEndDelayMs() const noexcept override   { return nudgeEndDelayMs; }
    void renderOrRepaint (const ImageRegion& region);
    juce::Point<float> getPictureSize() const;

    // The press, step and nudge members are the base tool's.
    SxPlacement* currentPlacement = nullptr;
    int mode = noEdit;
    juce::Point<float> grabPoint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxCenterResizePlacementTool)
};
