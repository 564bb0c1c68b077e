#pragma once

#include "GenImage.h"
#include <juce_core/juce_core.h>

// The pack stores its pictures as ordinary PNG and JPEG files, which the
// reader decodes with JUCE's format detection.
namespace gen
{
    juce::MemoryBlock encodePngGrey (const Plane& grey);
    // White colour, shape in alpha: the brush atlases.
    juce::MemoryBlock encodePngWhiteWithAlpha (const Plane& alpha);
    juce::MemoryBlock encodeJpeg (const ColourPlane& colour, float quality);
    juce::MemoryBlock encodePngColour (const ColourPlane& colour);
}
