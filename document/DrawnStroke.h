#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

// One freehand stroke of a signature: its points in pixels of the pad that
// recorded it, and that pad's size. Another surface maps a point by the
// stretch x * W / width, y * H / height.
struct DrawnStroke
{
    juce::Array<juce::Point<float>> points;
    juce::Point<float> padSize { 1.0f, 1.0f };
};

using DrawnStrokes = std::vector<DrawnStroke>;
