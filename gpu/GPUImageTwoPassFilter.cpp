/*
 * Runs two programs in a row: the first draws the source into outputTexture, the second draws
 * outputTexture into secondOutputTexture, which is what targets receive and what
 * bindOutputFramebuffer selects. The second program, texture, framebuffer and saved uniforms stand
 * beside those of the base class, and they have to be created and released along with them.
 * renderRepeated feeds the second result back in as the next source.
 */
#include "GPUImageTwoPassFilter.h"
#include "GLHeaders.h"
#include "GLProgram.h"
#include "GPUImageOpenGLESContext.h"

void GPUImageTwoPassFilter::initWithShaders (const juce::String& firstVertex, const juce::String& firstFragment,
                                             const juce::String& secondVertex, const juce::String& secondFragment)
{
    GPUImageFilter::initWithShaders (firstVertex, firstFragment);

    if (! GPUImageOpenGLESContext::useContext())
        return;

    // Releasing first keeps a repeated initialization from leaking an owned program.
    releaseSecondProgram();
    secondProgram = getSecondProgram (secondVertex, secondFragment);

    // Attributes are added before the link; a program that comes back already linked is taken as
    // it is.
    if (! secondProgram->isLinked())
    {
        secondProgram->addAttribute ("position");
        secondProgram->addAttribute ("inputTextureCoordinate");
    }

    linkSecondProgram();
    secondPositionAttribute = secondProgram->attributeIndex ("position");
    secondTextureCoordinateAttribute = secondProgram->attributeIndex ("inputTextureCoordinate");
    secondInputImageTextureUniform = secondProgram->uniformIndex ("inputImageTexture");
    secondProgram->use();
}

GLProgram* GPUImageTwoPassFilter::getSecondProgram (const juce::String& vertexText, const juce::String& fragmentText)
{
    // The prefix keeps this entry apart from one stored under the plain key, even when both passes
    // use the same texts.
    fillKey();
    return getProgramForKey ("secondProgram" + key, vertexText, fragmentText, secondProgramOwned);
}

bool GPUImageTwoPassFilter::linkSecondProgram()
{
    if (secondProgram == nullptr)
        return false;

    return secondProgram->isLinked() || secondProgram->link();
}

void GPUImageTwoPassFilter::releaseSecondProgram()
{
    // Only an owned program is deleted; another is merely forgotten. The pointer is cleared either
    // way, after which renderToTexture draws nothing.
    if (secondProgramOwned && GPUImageOpenGLESContext::useContext())
        delete secondProgram;

    secondProgram = nullptr;
    secondProgramOwned = false;
}

void GPUImageTwoPassFilter::setSecondFloatUniform (const juce::String& name, float value)
{
    // Sends nothing yet: renderToTexture applies the saved values once the second program is in
    // use.
    saveUniform (secondSavedFloatUniforms, name, value);
}

void GPUImageTwoPassFilter::applySecondSavedUniforms()
{
    applyUniforms (secondProgram, secondSavedFloatUniforms);
}

void GPUImageTwoPassFilter::releaseGpuResources()
{
    GPUImageFilter::releaseGpuResources();
    releaseSecondProgram();
}

void GPUImageTwoPassFilter::createOutputTexture()
{
    outputTexture = makeTexture (0);
    secondOutputTexture = makeTexture (0);
}

void GPUImageTwoPassFilter::useNearestSampling()
{
    GPUImageFilter::useNearestSampling();
    setNearestSampling (secondOutputTexture);
}

void GPUImageTwoPassFilter::setTargetInputTexture (GPUImageInput* target, int index)
{
    // Targets read the result of the second pass, not outputTexture, which holds only the halfway
    // picture.
    target->setInputTexture (secondOutputTexture, index);
}

void GPUImageTwoPassFilter::deleteOutputTexture()
{
    GPUImageFilter::deleteOutputTexture();
    deleteTexture (secondOutputTexture);
}

void GPUImageTwoPassFilter::createFramebuffer (GPUImageSize size)
{
    if (! GPUImageOpenGLESContext::useContext())
        return;

    framebuffer = makeFramebufferFor (outputTexture, size);
    secondFramebuffer = makeFramebufferFor (secondOutputTexture, size);
}

void GPUImageTwoPassFilter::destroyFramebuffer()
{
    GPUImageFilter::destroyFramebuffer();
    deleteFramebuffer (secondFramebuffer);
}

void GPUImageTwoPassFilter::bindOutputFramebuffer()
{
    if (inputTextureSize.isEmpty() || ! GPUImageOpenGLESContext::useContext())
        return;

    if (framebuffer == 0)
        bindFramebuffer(); // makes both

    glBindFramebuffer (GL_FRAMEBUFFER, secondFramebuffer);
    glViewport (0, 0, (GLsizei) inputTextureSize.width, (GLsizei) inputTextureSize.height);
}

void GPUImageTwoPassFilter::renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture)
{
    // Checked before the first pass, so without a second program neither pass is drawn.
    if (readingBack || secondProgram == nullptr)
        return;

    GPUImageFilter::renderToTexture (vertices, textureCoords, sourceTexture);

    // Binding name 0 would select the default framebuffer instead of the second texture.
    if (! GPUImageOpenGLESContext::useContext() || secondFramebuffer == 0)
        return;

    glBindFramebuffer (GL_FRAMEBUFFER, secondFramebuffer);
    secondProgram->use();
    applySecondSavedUniforms();

    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);

    glActiveTexture (GL_TEXTURE3);
    glBindTexture (GL_TEXTURE_2D, outputTexture);
    glUniform1i (secondInputImageTextureUniform, 3);

    // The second pass reads this filter's own texture, so it uses textureCoordinates; the caller's
    // textureCoords apply to the outside source only.
    drawQuad (secondPositionAttribute, secondTextureCoordinateAttribute, vertices, textureCoordinates);
}

void GPUImageTwoPassFilter::renderRepeated (const float* vertices, const float* textureCoords, uint32_t sourceTexture,
                                            int passes, bool finishEachRepetition)
{
    // The qualified call bypasses virtual dispatch. A subclass such as the scaled tap blur
    // overrides renderToTexture to call this method, so a virtual call would recurse without end.
    GPUImageTwoPassFilter::renderToTexture (vertices, textureCoords, sourceTexture);

    for (int i = 1; i < passes; ++i)
    {
        if (finishEachRepetition && GPUImageOpenGLESContext::useContext())
            glFinish();

        // Reading secondOutputTexture is possible because the first pass writes to outputTexture,
        // and the second overwrites it only afterwards. With passes 3 the source is read once and
        // secondOutputTexture twice, six draws in all.
        GPUImageTwoPassFilter::renderToTexture (vertices, textureCoordinates, secondOutputTexture);
    }

    // Covers the last repetition, which the loop's own glFinish does not reach.
    if (finishEachRepetition && GPUImageOpenGLESContext::useContext())
        glFinish();
}
