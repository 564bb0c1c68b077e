#pragma once

#include <juce_core/juce_core.h>

// The texts of the fixed-width box blurs: a centre tap of weight 0.5 and taps
// on both sides at the given offsets (in texels, written as GLSL literals),
// each of weight 1, divided by the total.
namespace boxblurshader
{
    juce::String vertex (const juce::StringArray& offsets, bool scaledBySpread);
    juce::String fragment (int numOffsets);
}
