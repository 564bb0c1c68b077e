#include "SpriteRendererCharcoal.h"
#include "GLHeaders.h"
#include "GLProgram.h"
#include "GPUImageOpenGLESContext.h"
#include "foundation/SxImageRgbaBytes.h"

#include <cmath>

SpriteRendererCharcoal::SpriteRendererCharcoal (const SpriteSheet* s, const SxImageAlphaByte* canvas,
                                                const float offset[2], const SxImageRgbaBytes* source,
                                                float scale, float spillAmount)
    : SpriteRendererVBOTextured (s, canvas, scale),
      sourceImage (source != nullptr && source->hasPixels() ? source : nullptr),
      spill (std::isfinite (spillAmount) ? spillAmount : 0.0f)
{
    if (offset != nullptr)
    {
        canvasOffset[0] = offset[0];
        canvasOffset[1] = offset[1];
    }
}

SpriteRendererCharcoal::~SpriteRendererCharcoal()
{
    bool anything = false;
    for (auto t : sourceTextures)
        anything = anything || t != 0;

    if (! anything)
        return;

    const GLLock::ScopedLockType lock (glLock);

    if (GPUImageOpenGLESContext::useContext())
        for (auto& t : sourceTextures)
            if (t != 0)
                glDeleteTextures (1, &t);

    sourceTextures = {};
}

juce::String SpriteRendererCharcoal::getVertexShaderSource() const
{
    return vertexShaderWithStrength (false);
}

// Without a paper texture the stamps are not broken up, and without a colour
// source there is nothing to compare their brightness with: those factors
// are then left out of the text rather than read from unbound textures.
juce::String SpriteRendererCharcoal::getFragmentShaderSource() const
{
    juce::String text = fragmentHead (true, false);
    text << "uniform highp vec2 canvasOffset;\n"
            "uniform sampler2D u_origImage;\n"
            "uniform highp vec2 u_origImageTextureResolution;\n"
            "uniform mediump float u_spill;\n"
            "void main()\n{\n"
            "    lowp vec4 colour = stampColour();\n"
            "    if (u_do_use_grey_scale)\n    {\n";

    if (canvasTexture != nullptr)
        text << "        mediump float p = paperDepth (gl_FragCoord.xy + canvasOffset);\n"
                "        colour.a *= min (p * (0.1 + 0.9 * v_textureStrength) / 0.35, 1.0);\n";

    if (sourceImage != nullptr)
        text << "        mediump vec3 o = swizzleIn (texture2D (u_origImage, gl_FragCoord.xy / u_resolution)).rgb;\n"
                "        mediump float k1 = sqrt (0.241 * o.r * o.r + 0.691 * o.g * o.g + 0.068 * o.b * o.b);\n"
                "        mediump float k2 = v_options.x;\n"
                "        colour.a *= 1.0 - min (abs (k2 - k1) * 1.65 * u_spill, 1.0);\n";

    text << "    }\n    gl_FragColor = colour;\n}\n";
    return text;
}

void SpriteRendererCharcoal::bindExtraTextures (const SxImageRgbaBytes& target, bool firstPass, bool split)
{
    SpriteRendererVBOTextured::bindExtraTextures (target, firstPass, split);

    glUniform2f (program->uniformIndex ("canvasOffset"), canvasOffset[0], canvasOffset[1]);

    if (sourceImage != nullptr)
    {
        const int SW = sourceImage->width, SH = sourceImage->height;
        const int halfW = SW / 2, halfH = SH / 2;

        // Split, each quadrant samples its own quarter of the source (cut at
        // the source's own middle, which differs from the target's in
        // full-size renders, where the source is smaller).
        const int parts = split ? 4 : 1;
        if (split)
            sourceParts = { Quadrant { 0, 0, halfW, halfH }, Quadrant { halfW, 0, SW - halfW, halfH },
                            Quadrant { 0, halfH, halfW, SH - halfH }, Quadrant { halfW, halfH, SW - halfW, SH - halfH } };
        else
            sourceParts[0] = { 0, 0, SW, SH };

        glActiveTexture (GL_TEXTURE5);

        for (int i = 0; i < parts; ++i)
        {
            const auto& part = sourceParts[(size_t) i];
            if (sourceTextures[(size_t) i] == 0 && part.width > 0 && part.height > 0)
                sourceTextures[(size_t) i] = uploadImageRegion (*sourceImage, part.x, part.y, part.width, part.height);
        }

        glBindTexture (GL_TEXTURE_2D, sourceTextures[0]);
        glUniform1i (program->uniformIndex ("u_origImage"), 5);
        glUniform2f (program->uniformIndex ("u_origImageTextureResolution"),
                     (float) sourceParts[0].width, (float) sourceParts[0].height);
    }

    glUniform1f (program->uniformIndex ("u_spill"), spill);
}

void SpriteRendererCharcoal::bindQuadrantTextures (const SxImageRgbaBytes&, int quadrant, bool split)
{
    if (sourceImage == nullptr || ! split || quadrant < 0 || quadrant > 3)
        return;

    glActiveTexture (GL_TEXTURE5);
    glBindTexture (GL_TEXTURE_2D, sourceTextures[(size_t) quadrant]);
    glUniform1i (program->uniformIndex ("u_origImage"), 5);
    glUniform2f (program->uniformIndex ("u_origImageTextureResolution"),
                 (float) sourceParts[(size_t) quadrant].width, (float) sourceParts[(size_t) quadrant].height);
}

void SpriteRendererCharcoal::releaseExtraTextures (bool finalPass)
{
    SpriteRendererVBOTextured::releaseExtraTextures (finalPass);

    if (finalPass)
        for (auto& t : sourceTextures)
            if (t != 0)
            {
                glDeleteTextures (1, &t);
                t = 0;
            }
}
