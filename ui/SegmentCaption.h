#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The caption every segment row puts on a segment: a click-through label,
// (segment width - 5) x 23, centred on the segment. The segment owns it
// through the returned pointer's owner.
juce::Label* addSegmentCaption (juce::Button& segment, const juce::String& text, float fontHeight, int segmentWidth);
