/*
 * Keeps the shader's texel steps in line with the input size: the uniforms are looked up once the
 * base class has built the program, and sent again for each new size.
 */
#include "GPUImageTextureSamplingFilter.h"
#include "GLHeaders.h"
#include "GLProgram.h"
#include "GPUImageOpenGLESContext.h"

void GPUImageTextureSamplingFilter::initWithShaders (const juce::String& vertexText, const juce::String& fragmentText)
{
    GPUImageFilter::initWithShaders (vertexText, fragmentText);

    if (program != nullptr)
    {
        texelWidthUniform = program->uniformIndex ("texelWidth");
        texelHeightUniform = program->uniformIndex ("texelHeight");
    }
}

void GPUImageTextureSamplingFilter::setupForSize (GPUImageSize size)
{
    if (size.isEmpty() || program == nullptr || ! GPUImageOpenGLESContext::useContext())
        return;

    // An input of 400 x 200 gives steps of 0.0025 and 0.005. An empty size was turned away above,
    // as it would divide by zero.
    texelWidth = 1.0f / size.width;
    texelHeight = 1.0f / size.height;
    program->use();
    glUniform1f (texelWidthUniform, texelWidth);
    glUniform1f (texelHeightUniform, texelHeight);
}
