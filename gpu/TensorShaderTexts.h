#pragma once

#include <juce_core/juce_core.h>

// Shader texts of the stroke-direction chain: structure tensors, their
// smoothing and the angle map.
//
// Between the filters a pixel carries the tensor's orientation part as the
// doubled-angle vector v = (Ixx - Iyy, 2 Ixy), summed over red, green and
// blue. In shadows (below a fifth of full brightness) the gradients are
// taken relative to the local brightness, so dark, textured passages show
// their structure instead of falling back to the flat default. Each
// component is companded (signed fourth root over its range, so faint
// structure keeps its resolution) and stored in two 8-bit channels, a high
// byte and the remainder, which linear filtering blends correctly.
//
// The angle map writes the gradient direction d = (cos a, sin a), a = half
// the angle of v, as red = 0.5 + d.x / 2, green = 0.5 + d.y / 2,
// blue = 0.5 - d.x / 2, alpha = 0.5 - d.y / 2, so that getStrokeDirection
// reads a back; strokes turned by a + pi/2 run along the contours. Where the
// picture is flat, v is weaker than a small fixed vector of the diagonal
// (a = pi/4) and that calm default wins.
namespace tensorshader
{
    juce::String getTensorsVertex();
    juce::String getTensorsFragment();
    juce::String blurTensorsVertex();
    juce::String blurTensorsFragment();
    juce::String tensorsAngleVertex();
    juce::String tensorsAngleFragment();

    // The doubled-angle strength below which a pixel counts as flat.
    constexpr float flatStructure = 0.0002f;
    // Largest magnitude of a component of v (three channels of gradients up to 0.5).
    constexpr float tensorRange = 0.75f;
}
