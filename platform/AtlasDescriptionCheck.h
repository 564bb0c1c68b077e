#pragma once

#include <juce_core/juce_core.h>

// Whether a brush atlas's sprite-sheet description, as the resource pack
// holds it, can be drawn with: the XML form of a property set whose "count"
// (a whole number, at least 1) frames k each state "k_x", "k_y", "k_width"
// and "k_height" as plain numbers, with a size, inside the atlas picture
// (width x height pixels) once scaled (0.25 for the quarter-size atlas).
namespace AtlasDescriptionCheck
{
    // Empty when it can, else what is wrong ("does not read as a property
    // set", "puts its frame 3 outside the 512 x 96 picture", ...).
    juce::String findProblem (const juce::MemoryBlock& description, int atlasWidth, int atlasHeight, double scale);
}
