#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look every caption of the value controls shares: a plain font of the
// given height in 0xfffafafa, the given justification, click-through.
void styleCaption (juce::Label& label, float fontHeight, juce::Justification justification);

// The caption every segment row puts on a segment: (segment width - 5) x 23,
// centred on the segment, which owns it as a child.
juce::Label* addSegmentCaption (juce::Button& segment, const juce::String& text, float fontHeight, int segmentWidth);
