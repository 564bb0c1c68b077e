/*
 * Declares a JUCE look that keeps its own palette and progress bar but hands scroll bar drawing
 * and measurements to a second look it owns.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/SxScrollerLookAndFeel.h"

// The installer's dark look: the application's scroll bars, a flat progress
// bar in the accent colour, and dark colours for text, lists and labels.
class InstallerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    InstallerLookAndFeel();

    // Static, so code without an instance can use them, as the static paintDestinationRow does.
    static const juce::Colour windowColour, sideColour, pageColour, pageOutlineColour,
                              textColour, dimTextColour, accentColour, selectedRowColour;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override;
    int getScrollbarButtonSize (juce::ScrollBar&) override;
    // Decided here, not asked of scrollerLook as the thumb and button sizes are.
    int getDefaultScrollbarWidth() override    { return 10; }

    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height,
                          double progress, const juce::String& textToShow) override;

private:
    // Held by value, so it lives exactly as long as the look that forwards to it.
    SxScrollerLookAndFeel scrollerLook;
};
