#pragma once

#include <juce_core/juce_core.h>

// Shader texts shared by the GPU passes. They are written in the OpenGL ES
// dialect with precision words; GLProgram removes those before compiling.
namespace shadertext
{
    // Pass-through vertex stage of a full-viewport quad: attributes
    // "position" and "inputTextureCoordinate", varying "textureCoordinate".
    extern const char* const passThroughVertex;

    // Images travel to the GPU as their A, R, G, B bytes read as RGBA texels:
    // swizzleIn turns such a texel into R, G, B, A, swizzleOut turns back.
    extern const char* const swizzleFunctions;

    // contrastPixel, brightnessPixel, contrast and brightness.
    extern const char* const colourFunctions;

    // What goes in front of every fragment text: the colour functions, then
    // swizzleOut and swizzleIn.
    juce::String fragmentPrelude();
}
