/*
 * Gives both blur passes the same shader texts and the same scale uniform, then repeats the pair
 * of passes as one render.
 */
#include "GPUImageScaledTapBlurFilter.h"
#include "GLProgram.h"

void GPUImageScaledTapBlurFilter::initWithText (const juce::String& vertex, const juce::String& fragment)
{
    initWithShaders (vertex, fragment, vertex, fragment);

    if (program != nullptr && secondProgram != nullptr)
    {
        verticalPassScaleUniform = program->uniformIndex (scaleUniformName);
        horizontalPassScaleUniform = secondProgram->uniformIndex (scaleUniformName);
    }

    // Resets any scale set earlier, so callers choose theirs after this.
    setTapScale (1.0f);
}

void GPUImageScaledTapBlurFilter::setTapScale (float value)
{
    tapScale = value;
    setFloatUniform (scaleUniformName, value);
    setSecondFloatUniform (scaleUniformName, value);
}

void GPUImageScaledTapBlurFilter::setPasses (int count)
{
    passes = count;
}

void GPUImageScaledTapBlurFilter::renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture)
{
    // A count below 1 still renders once, because renderRepeated draws before its loop.
    renderRepeated (vertices, textureCoords, sourceTexture, passes, true);
}
