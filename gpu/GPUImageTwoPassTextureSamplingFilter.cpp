/*
 * Looks up the texel-step uniforms of both programs after the base class has built them, then
 * writes their values for each image size. setupForSize uses the locations found by
 * initWithShaders, so the shaders must be initialised first.
 */
#include "GPUImageTwoPassTextureSamplingFilter.h"
#include "GLHeaders.h"
#include "GLProgram.h"
#include "GPUImageOpenGLESContext.h"

void GPUImageTwoPassTextureSamplingFilter::initWithShaders (const juce::String& firstVertex, const juce::String& firstFragment,
                                                            const juce::String& secondVertex, const juce::String& secondFragment)
{
    GPUImageTwoPassFilter::initWithShaders (firstVertex, firstFragment, secondVertex, secondFragment);

    if (program == nullptr || secondProgram == nullptr)
        return;

    verticalPassTexelWidthOffsetUniform = program->uniformIndex ("texelWidthOffset");
    verticalPassTexelHeightOffsetUniform = program->uniformIndex ("texelHeightOffset");
    horizontalPassTexelWidthOffsetUniform = secondProgram->uniformIndex ("texelWidthOffset");
    horizontalPassTexelHeightOffsetUniform = secondProgram->uniformIndex ("texelHeightOffset");
}

void GPUImageTwoPassTextureSamplingFilter::setupForSize (GPUImageSize size)
{
    // An empty size would divide by zero below.
    if (size.isEmpty() || program == nullptr || secondProgram == nullptr || ! GPUImageOpenGLESContext::useContext())
        return;

    // glUniform1f writes to the program in use, so each is made current before its own pair.
    program->use();
    glUniform1f (verticalPassTexelWidthOffsetUniform, 0.0f);
    // One texel in normalised coordinates: 0.01 for a height of 100.
    glUniform1f (verticalPassTexelHeightOffsetUniform, 1.0f / size.height);
    secondProgram->use();
    glUniform1f (horizontalPassTexelWidthOffsetUniform, 1.0f / size.width);
    glUniform1f (horizontalPassTexelHeightOffsetUniform, 0.0f);
}
