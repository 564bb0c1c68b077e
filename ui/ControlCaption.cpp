/*
 * Styles captions and places them on segment buttons, so that they look alike and let clicks
 * through to the button beneath.
 */
#include "ControlCaption.h"

void styleCaption (juce::Label& label, float fontHeight, juce::Justification justification)
{
    label.setFont (juce::Font (fontHeight, juce::Font::plain));
    label.setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
    label.setJustificationType (justification);
    label.setInterceptsMouseClicks (false, false);
}

juce::Label* addSegmentCaption (juce::Button& segment, const juce::String& text, float fontHeight, int segmentWidth)
{
    auto* label = new juce::Label ("SxSegmentButtonsLabel", text);
    styleCaption (*label, fontHeight, juce::Justification::centred);
    segment.addAndMakeVisible (label);
    label->setSize (segmentWidth - 5, 23);
    // Uses the segment's size at this moment, so size the segment first; nothing here recentres
    // the caption later.
    label->setCentrePosition (segment.getWidth() / 2, segment.getHeight() / 2);
    return label;
}
