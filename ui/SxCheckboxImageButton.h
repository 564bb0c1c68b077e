#pragma once

#include "SxImageButton.h"

// The box of a checkbox: a proportion-keeping image fitted inside the button
// against its left edge.
class SxCheckboxImageButton : public SxImageButton
{
public:
    explicit SxCheckboxImageButton (const juce::String& name);

    void paintButton (juce::Graphics&, bool isOver, bool isDown) override;

    static juce::Rectangle<int> leftFitPlacement (int iw, int ih, int w, int h);
};
