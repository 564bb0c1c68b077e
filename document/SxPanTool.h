#pragma once

#include "SxTool.h"

// Pans the picture with one pointer, pinch-zooms with two and zooms with a
// double click.
class SxPanTool : public SxTool
{
public:
    explicit SxPanTool (const juce::String& componentName = {}, const juce::Image& normal = {},
                        const juce::Image& over = {}, const juce::Image& down = {});

    void toolMouseDown (const juce::MouseEvent& e) override;
    void toolMouseDrag (const juce::MouseEvent& e) override;
    void toolMouseUp (const juce::MouseEvent& e) override;

    // A drag must pass this distance from its press before one pointer pans.
    static constexpr int dragThreshold = 8;

private:
    // 0, 0 means no anchor.
    int lastPointX = 0, lastPointY = 0;
    float pinchDistance = 0.0f;
    bool panStarted = false;
    bool singlePointerPanEnabled = true;
};
