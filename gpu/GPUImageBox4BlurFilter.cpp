/*
 * Uses one shader pair for both passes, sends every spread change to both programs, and hands the
 * repeat count to renderRepeated when drawing.
 */
#include "GPUImageBox4BlurFilter.h"
#include "GLProgram.h"

void GPUImageBox4BlurFilter::initWithText (const juce::String& vertex, const juce::String& fragment)
{
    initWithShaders (vertex, fragment, vertex, fragment);

    if (program != nullptr && secondProgram != nullptr)
    {
        verticalPassSpreadUniform = program->uniformIndex ("blurSpread");
        horizontalPassSpreadUniform = secondProgram->uniformIndex ("blurSpread");
    }

    // Comes after initWithShaders, because the value goes to uniforms of the programs set up
    // there.
    setBlurSpread (1.0f);
}

void GPUImageBox4BlurFilter::setBlurSpread (float value)
{
    blurSpread = value;
    setFloatUniform ("blurSpread", value);
    setSecondFloatUniform ("blurSpread", value);
}

void GPUImageBox4BlurFilter::setPasses (int count)
{
    passes = count;
}

void GPUImageBox4BlurFilter::renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture)
{
    renderRepeated (vertices, textureCoords, sourceTexture, passes, true);
}
