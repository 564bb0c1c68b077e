#pragma once

#include <juce_core/juce_core.h>

// The two fragment stages of the paper-relief job; the vertex stage is the
// filters' pass-through one.
//
// The height map is read as a bump map: the full grey range is ten pixels of
// height; its slope between neighbouring image pixels against
// "normalizedHeight" (the flat surface's normal length, which shrinks as the
// depth grows) gives the surface normal. The picture is lit by how much that normal turns towards or away
// from "lightNormal" compared with flat paper: flat paper is left as it is,
// slopes facing the light move towards "lightColor" (scaled by
// "lightAdjuster"), slopes facing away darken (scaled by "shadowAdjuster").
// Alpha is kept.
namespace reliefshader
{
    // A grain smaller or larger than the image, repeated every
    // "bumpMapTextureScale" image pixels per grain pixel from "bumpMapOffset".
    juce::String repeatedGrainFragment();
    // A height map of the image's own size, read pixel for pixel.
    juce::String imageSizedHeightFragment();
}
