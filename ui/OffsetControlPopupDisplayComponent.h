/*
 * Declares a text bubble that works out its size from its own text and reports to its owner when
 * its timer fires.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxOffsetControl;

// The bubble that shows the knob's direction in degrees while it is held.
class OffsetControlPopupDisplayComponent : public juce::BubbleComponent,
                                           public juce::Timer
{
public:
    explicit OffsetControlPopupDisplayComponent (SxOffsetControl& owner);

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept   { return text; }

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics&, int width, int height) override;
    void timerCallback() override;

private:
    // Held by reference, so the control must outlive the bubble's last timer callback.
    SxOffsetControl& owner;
    // Shared by measuring and painting, so the two agree.
    juce::Font font { 15.0f, juce::Font::bold };
    juce::String text;
};
