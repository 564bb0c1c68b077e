#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A label that can tell the width its text needs; rows and bubbles size
// their labels by it.
class SxLabel : public juce::Label
{
public:
    SxLabel (const juce::String& name, const juce::String& text);

    // The width of the text laid out on one line in the current font
    // (whitespace included), whole pixels, plus the left border.
    virtual int getTextWidth() const;
};
