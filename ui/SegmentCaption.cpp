/*
 * Creates a label as a child of a button; JUCE parents don't delete their children, so the caller
 * has to keep the returned pointer.
 */
#include "SegmentCaption.h"

juce::Label* addSegmentCaption (juce::Button& segment, const juce::String& text, float fontHeight, int segmentWidth)
{
    auto* label = new juce::Label ("SxSegmentButtonsLabel", text);
    label->setFont (juce::Font (fontHeight, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
    segment.addAndMakeVisible (label);
    label->setSize (segmentWidth - 5, 23);
    // Uses the label's size and the button's, so both must be set by now.
    label->setCentrePosition (segment.getWidth() / 2, segment.getHeight() / 2);
    label->setJustificationType (juce::Justification::centred);
    label->setInterceptsMouseClicks (false, false);
    return label;
}
