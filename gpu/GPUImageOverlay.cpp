/*
 * Blends a second picture over the input and mixes the result back with the input by strength.
 * setSourceImage only stores a pointer; renderToTexture uploads its pixels anew at every draw, so
 * the latest image is the one used. The input sits on texture unit 0 and the second picture on
 * unit 3.
 */
#include "GPUImageOverlay.h"
#include "GLHeaders.h"
#include "GLProgram.h"
#include "ShaderTexts.h"
#include "foundation/SxImageRgbaBytes.h"

juce::String GPUImageOverlay::vertexText()
{
    return "precision highp float; precision highp int; varying highp vec2 textureCoordinate; attribute vec4 position; "
           "attribute vec2 inputTextureCoordinate; void main() { textureCoordinate = inputTextureCoordinate.xy; gl_Position = position; }";
}

juce::String GPUImageOverlay::fragmentText()
{
    return juce::String (shadertext::swizzleFunctions) + R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D srcImageTexture;
uniform highp float strength;
highp float overlayChannel(in highp float b, in highp float o)
{
    return b < 0.5 ? 2.0 * b * o : 1.0 - 2.0 * (1.0 - o) * (1.0 - b);
}
void main()
{
    highp vec4 b = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec4 o = swizzleIn(texture2D(srcImageTexture, textureCoordinate));
    highp vec4 blended = vec4(overlayChannel(b.r, o.r), overlayChannel(b.g, o.g), overlayChannel(b.b, o.b), b.a);
    gl_FragColor = swizzleOut(blended * strength + b * (1.0 - strength));
}
)";
}

void GPUImageOverlay::initialize()
{
    initWithShaders (vertexText(), fragmentText());

    if (program != nullptr)
        srcImageTextureUniform = program->uniformIndex ("srcImageTexture");

    strength = 1.0f;
}

void GPUImageOverlay::setStrength (float value)
{
    strength = value;
    setFloatUniform ("strength", value);
}

void GPUImageOverlay::setSourceImage (SxImageRgbaBytes* image)
{
    sourceImage = image;
}

// The parameter source is the input's texture; the field sourceTexture holds the second picture.
void GPUImageOverlay::renderToTexture (const float* vertices, const float* textureCoords, uint32_t source)
{
    if (! beginDraw())
        return;

    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, source);

    if (sourceTexture == 0)
        sourceTexture = makeTexture (3);

    // Bound after makeTexture, which leaves its unit with no texture bound.
    glActiveTexture (GL_TEXTURE3);
    glBindTexture (GL_TEXTURE_2D, sourceTexture);

    if (sourceImage != nullptr && sourceImage->hasPixels())
    {
        // RGBA rows are width * 4 bytes long, so an alignment of 4 adds no padding.
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, sourceImage->width, sourceImage->height, 0,
                      GL_RGBA, GL_UNSIGNED_BYTE, sourceImage->pixels);
    }
    else
    {
        // Nothing to blend in: the input passes through.
        glUniform1f (program->uniformIndex ("strength"), 0.0f);
    }

    glUniform1i (srcImageTextureUniform, 3);
    drawQuad (positionAttribute, textureCoordinateAttribute, vertices, textureCoords);

    // Both units are cleared, ending with unit 0 active.
    glActiveTexture (GL_TEXTURE3);
    glBindTexture (GL_TEXTURE_2D, 0);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, 0);
}

void GPUImageOverlay::deleteOutputTexture()
{
    GPUImageComposite::deleteOutputTexture();
    deleteTexture (sourceTexture);
}
