#pragma once

#include <juce_graphics/juce_graphics.h>

// One PNG showing every entry of the current resource pack with its name,
// each brush atlas also as a patch of strokes laid the way the layers lay
// them, and each grain also where four of its tiles meet.
bool writeContactSheet (const juce::File& target);
