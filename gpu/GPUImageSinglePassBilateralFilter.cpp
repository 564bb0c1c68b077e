/*
 * Smooths a picture while keeping its edges: each result pixel is a weighted mean of a square of
 * taps, where a tap counts less the farther away it lies and the more its colour differs. Pass 0
 * is drawn through the base filter, and the passes after it swap between two textures. Counted
 * from 0, even passes draw into framebuffer and odd ones into secondFramebuffer.
 * bindOutputFramebuffer picks by the same parity, so passes must not change between rendering and
 * reading back.
 */
#include "GPUImageSinglePassBilateralFilter.h"
#include "GLHeaders.h"
#include "GLProgram.h"
#include "GPUImageOpenGLESContext.h"
#include "ShaderTexts.h"

juce::String GPUImageSinglePassBilateralFilter::vertexText()
{
    return "attribute vec4 position; attribute vec2 inputTextureCoordinate; varying lowp vec2 textureCoordinate; "
           "void main() { gl_Position = position; textureCoordinate = inputTextureCoordinate; }";
}

namespace
{
    // A GLSL float literal in the C locale, with at least one decimal.
    juce::String glslFloat (double value)
    {
        // Six decimals are written, then trailing zeros are dropped down to the last one after the
        // point: 12.5 goes from "12.500000" to "12.5" and 18 ends as "18.0". The point must stay,
        // or GLSL would read the number as an int.
        auto text = juce::String (value, 6);

        while (text.endsWithChar ('0') && ! text.endsWith (".0"))
            text = text.dropLastCharacters (1);

        return text;
    }
}

juce::String GPUImageSinglePassBilateralFilter::fragmentText()
{
    return fragmentTextForWindow (fullWindowTaps);
}

// A pixel whose every weight underflows (a lone extreme pixel with a narrow
// range) keeps its own colour instead of dividing by zero.
juce::String GPUImageSinglePassBilateralFilter::fragmentTextForWindow (int windowTaps)
{
    // The offsets are centred on the pixel: 26 taps give a centre of 12.5, so they run from -12.5
    // to 12.5 and none falls on the pixel itself. 13 taps give centre 6.0 with a middle tap, and
    // sigma 9.0 instead of 18.0.
    const int taps = juce::jlimit (1, fullWindowTaps, windowTaps);
    const auto n = juce::String (taps);
    const auto centre = glslFloat ((taps - 1) * 0.5);
    const auto sigma = glslFloat (18.0 * taps / fullWindowTaps);

    // Tap count, centre and sigma are pasted in as literals, which also gives the loops the
    // constant bounds that GLSL ES 1.00 asks for. The range weight is taken per channel, so an
    // edge in red does not hold back smoothing in blue. With range_sigma 0.095, a channel
    // difference of 0.095 scales the spatial weight by exp(-1), about 0.37. Alpha is written as 1.
    return juce::String (shadertext::swizzleFunctions) + R"(
uniform sampler2D inputImageTexture;
varying highp vec2 textureCoordinate;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float radius;
uniform highp float range_sigma;
uniform highp float blurMultiply;
void main()
{
    highp vec3 centre = swizzleIn(texture2D(inputImageTexture, textureCoordinate)).rgb;
    highp vec3 sum = vec3(0.0);
    highp vec3 weights = vec3(0.0);
    highp float rangeFactor = 1.0 / (range_sigma * range_sigma);
    for (int j = 0; j < )" + n + R"(; j++)
    {
        highp float fj = float(j) - )" + centre + R"(;
        for (int i = 0; i < )" + n + R"(; i++)
        {
            highp float fi = float(i) - )" + centre + R"(;
            highp vec2 offset = vec2(fi * texelWidth * blurMultiply, fj * texelHeight * blurMultiply);
            highp vec3 w = swizzleIn(texture2D(inputImageTexture, textureCoordinate + offset)).rgb;
            highp float spatial = exp(-(fi * fi + fj * fj) / (2.0 * )" + sigma + " * " + sigma + R"()) / (2.0 * 3.14159 * )" + sigma + " * " + sigma + R"();
            highp vec3 d = centre - w;
            highp vec3 weight = spatial * exp(-(d * d) * rangeFactor);
            sum += weight * w;
            weights += weight;
        }
    }
    highp vec3 result = vec3(weights.r > 0.0 ? sum.r / weights.r : centre.r,
                             weights.g > 0.0 ? sum.g / weights.g : centre.g,
                             weights.b > 0.0 ? sum.b / weights.b : centre.b);
    gl_FragColor = swizzleOut(vec4(result, 1.0));
}
)";
}

void GPUImageSinglePassBilateralFilter::sendFloat (int location, float value)
{
    if (program == nullptr || ! GPUImageOpenGLESContext::useContext())
        return;

    // glUniform1f writes to the program in use, so this one is selected first.
    program->use();
    glUniform1f (location, value);
}

void GPUImageSinglePassBilateralFilter::initialize()
{
    // The window is baked into the shader text, so changing windowTaps later has no effect until
    // the next initialize.
    initWithShaders (vertexText(), fragmentTextForWindow (windowTaps));

    // Kept when it exists, so that initializing again does not leak a texture.
    if (secondTexture == 0)
        secondTexture = makeTexture (0);

    if (program != nullptr)
    {
        texelWidthUniform = program->uniformIndex ("texelWidth");
        texelHeightUniform = program->uniformIndex ("texelHeight");
        radiusUniform = program->uniformIndex ("radius");
        rangeSigmaUniform = program->uniformIndex ("range_sigma");
        blurMultiplyUniform = program->uniformIndex ("blurMultiply");
    }

    // These overwrite earlier settings; callers set radius, blur multiplier and passes after
    // initialize.
    setRadius (5.0f);
    setBlurMultiply (1.0f);
    passes = 1;
}

void GPUImageSinglePassBilateralFilter::setRadius (float value)
{
    radius = value;
    sendFloat (radiusUniform, value);
}

void GPUImageSinglePassBilateralFilter::setBlurMultiply (float value)
{
    blurMultiply = value;
    sendFloat (blurMultiplyUniform, value);
}

void GPUImageSinglePassBilateralFilter::setRangeSigma (float value)
{
    rangeSigma = value;
    // The field keeps the raw value. The added 0.005 keeps the shader's division by range_sigma
    // squared finite at 0, while 1 sends 0.095.
    sendFloat (rangeSigmaUniform, 0.09f * value + 0.005f);
}

void GPUImageSinglePassBilateralFilter::setupForSize (GPUImageSize size)
{
    // An empty size would divide by zero below; the previous texel steps then stay.
    if (size.isEmpty())
        return;

    texelWidth = 1.0f / size.width;
    texelHeight = 1.0f / size.height;
    sendFloat (texelWidthUniform, texelWidth);
    sendFloat (texelHeightUniform, texelHeight);
}

void GPUImageSinglePassBilateralFilter::createFramebuffer (GPUImageSize size)
{
    if (! GPUImageOpenGLESContext::useContext())
        return;

    // Each framebuffer draws into its own texture at the same size, which lets a pass read one
    // while writing the other.
    framebuffer = makeFramebufferFor (outputTexture, size);
    secondFramebuffer = makeFramebufferFor (secondTexture, size);
}

void GPUImageSinglePassBilateralFilter::destroyFramebuffer()
{
    GPUImageFilter::destroyFramebuffer();
    deleteFramebuffer (secondFramebuffer);
}

void GPUImageSinglePassBilateralFilter::deleteOutputTexture()
{
    GPUImageFilter::deleteOutputTexture();
    deleteTexture (secondTexture);
}

void GPUImageSinglePassBilateralFilter::renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture)
{
    currentPass = 0;
    GPUImageFilter::renderToTexture (vertices, textureCoords, sourceTexture);

    if (readingBack || program == nullptr || framebuffer == 0 || ! GPUImageOpenGLESContext::useContext())
        return;

    // With passes 3, k = 1 reads outputTexture and draws into secondFramebuffer, then k = 2 reads
    // secondTexture and draws into framebuffer. A pass never reads the texture it draws into,
    // which GL leaves undefined. With passes 1 or less the loop does not run.
    for (int k = 1; k < passes; ++k)
    {
        currentPass = k;
        const bool odd = (k % 2) == 1;
        glBindFramebuffer (GL_FRAMEBUFFER, odd ? secondFramebuffer : framebuffer);
        glViewport (0, 0, (GLsizei) inputTextureSize.width, (GLsizei) inputTextureSize.height);
        glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
        glClear (GL_COLOR_BUFFER_BIT);

        program->use();
        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, odd ? outputTexture : secondTexture);
        glUniform1i (inputImageTextureUniform, 2);
        glUniform1f (texelWidthUniform, texelWidth);
        glUniform1f (texelHeightUniform, texelHeight);
        // textureCoords belong to the outside source and serve pass 0 only; these passes read the
        // filter's own textures and use textureCoordinates.
        drawQuad (positionAttribute, textureCoordinateAttribute, vertices, textureCoordinates);
    }
}

// The framebuffer the last pass drew into is the one read back.
void GPUImageSinglePassBilateralFilter::bindOutputFramebuffer()
{
    bindFramebuffer(); // makes the framebuffers when they do not exist yet

    // Two passes end in secondFramebuffer, one or three in framebuffer. A count of 0 gives -1 here
    // and stays with framebuffer, matching the single pass that is still drawn.
    if ((passes - 1) % 2 == 1)
        glBindFramebuffer (GL_FRAMEBUFFER, secondFramebuffer);
}

void GPUImageSinglePassBilateralFilter::finishPasses()
{
    if (! GPUImageOpenGLESContext::useContext())
        return;

    // Waits until the queued passes are complete before the base class reads; RGBA rows need no
    // padding at alignment 4.
    glFinish();
    glPixelStorei (GL_PACK_ALIGNMENT, 4);
}

uint8_t* GPUImageSinglePassBilateralFilter::readPixels (int& rowLength)
{
    finishPasses();
    return GPUImageFilter::readPixels (rowLength);
}

void GPUImageSinglePassBilateralFilter::readPixelsIntoImage (SxImageRgbaBytes& image)
{
    finishPasses();
    GPUImageFilter::readPixelsIntoImage (image);
}

void GPUImageSinglePassBilateralFilter::releaseGpuResources()
{
    GPUImageFilter::releaseGpuResources(); // targets, both textures, both framebuffers, the program
}
