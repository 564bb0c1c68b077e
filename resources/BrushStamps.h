#pragma once

#include "GenImage.h"
#include <juce_core/juce_core.h>

// The brush atlases: stamps of dry media (charcoal, chalk, conte, pencil), one per
// frame, the stroke's long axis along the frame's x axis, shape in alpha,
// a transparent margin around every frame.
namespace gen
{
    enum class StampKind { stroke, hatch, background, detail, scribble, loops, pencil };

    struct AtlasSpec
    {
        const char* imageName;        // entry of the atlas picture
        const char* descriptionName;  // entry of its sprite-sheet description
        StampKind kind;
        int frameWidth, frameHeight;  // multiples of 4, so the quarter-size atlas keeps the layout
        int columns, frames;
    };

    const std::vector<AtlasSpec>& getAtlasSpecs();

    struct Atlas
    {
        Plane alpha;                  // full size
        Plane smallAlpha;             // exactly a quarter of it
        juce::String description;     // the sprite-sheet description (XML text)
    };

    Atlas buildAtlas (const AtlasSpec& spec);

    // One stamp, for tools that want to look at a single frame.
    Plane drawStamp (StampKind kind, int width, int height, uint64_t seed);
}
