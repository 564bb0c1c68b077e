#include "SpriteRendererCharcoal.h"
#include "GLHeaders.h"
#include "GLProgram.h"
#include "GPUImageFilter.h"
#include "GPUImageOpenGLESContext.h"
#include "ProgramCache.h"
#include "ShaderTexts.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"

#include <cmath>

namespace
{
    // What a stamp's fragment reads of the pixel under it does not depend on
    // the stamp: the colour source's R, G, B and the paper grain. One pass
    // lays them out per pixel, so the many stamps over a pixel read one
    // texel instead of two filtered lookups. The lookups are the ones the
    // stamps made before, so every factor keeps its value.
    const char* const pixelSourceLookup =
        "uniform sampler2D u_origImage;\n"
        "mediump vec3 sourceUnder()\n"
        "{\n"
        "    return swizzleIn (texture2D (u_origImage, (gl_FragCoord.xy + u_origin) / u_resolution)).rgb;\n"
        "}\n";

    const char* const pixelGrainLookup = R"(
uniform sampler2D u_canvasTexture;
uniform highp vec2 u_canvasTextureResolution;
uniform highp float u_canvasTextureScale;
uniform highp vec2 canvasOffset;
mediump float grainUnder()
{
    highp vec2 f = (gl_FragCoord.xy + u_origin + canvasOffset) / u_canvasTextureScale;
    highp vec2 g = mod (f, u_canvasTextureResolution);
    return texture2D (u_canvasTexture, g / u_canvasTextureResolution).r;
}
)";

    juce::String pixelConstantsFragment (bool withGrain, bool withSource)
    {
        juce::String text = shadertext::fragmentPrelude();
        // A quarter of the target lays out its own pixels: u_origin is
        // where it lies in the target, u_resolution the target's size.
        text << "uniform highp vec2 u_resolution;\n"
                "uniform highp vec2 u_origin;\n";

        if (withSource)
            text << pixelSourceLookup;
        if (withGrain)
            text << pixelGrainLookup;

        text << "void main()\n{\n    lowp vec4 under = vec4 (0.0);\n";

        if (withSource)
            text << "    under.rgb = sourceUnder();\n";
        if (withGrain)
            text << "    under.a = grainUnder();\n";

        return text + "    gl_FragColor = under;\n}\n";
    }

    GLProgram& findOrMakePixelConstantsProgram (bool withGrain, bool withSource)
    {
        const auto fragment = pixelConstantsFragment (withGrain, withSource);
        const auto key = "Sprite pixel constants\n" + fragment;
        auto& cache = ProgramCache::getInstance();

        if (auto* cached = cache.find (key))
            return *cached;

        auto* made = new GLProgram (shadertext::passThroughVertex, fragment);
        made->addAttribute ("position");
        made->addAttribute ("inputTextureCoordinate");
        made->link();
        return *cache.add (key, made);
    }
}

SpriteRendererCharcoal::SpriteRendererCharcoal (const SpriteSheet* s, const SxImageAlphaByte* canvas,
                                                const float offset[2], const SxImageRgbaBytes* source,
                                                float scale, float spillAmount)
    : SpriteRendererVBOTextured (s, canvas, scale),
      spill (std::isfinite (spillAmount) ? spillAmount : 0.0f)
{
    // Without spill the source's factor is 1 at every pixel: nothing to read.
    if (source != nullptr && source->hasPixels() && spill != 0.0f)
        sourceImage = source;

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
    for (auto t : pixelConstantTextures)
        anything = anything || t != 0;

    if (! anything)
        return;

    const GLLock::ScopedLockType lock (glLock);

    if (GPUImageOpenGLESContext::useContext())
    {
        freeSourceTextures();
        freePixelConstants();
    }

    sourceTextures = {};
    pixelConstantTextures = {};
}

bool SpriteRendererCharcoal::readsPixelConstants() const noexcept
{
    return canvasTexture != nullptr || sourceImage != nullptr;
}

void SpriteRendererCharcoal::freeSourceTextures()
{
    for (auto& t : sourceTextures)
        if (t != 0)
        {
            glDeleteTextures (1, &t);
            t = 0;
        }
}

void SpriteRendererCharcoal::freePixelConstants()
{
    for (auto& t : pixelConstantTextures)
        if (t != 0)
        {
            glDeleteTextures (1, &t);
            t = 0;
        }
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
    juce::String text = fragmentHead (false, false);
    text << "uniform sampler2D u_pixelConstants;\n"
            "uniform mediump float u_spill;\n"
            "void main()\n{\n"
            "    lowp vec4 colour = stampColour();\n"
            "    if (u_do_use_grey_scale)\n    {\n";

    if (readsPixelConstants())
        text << "        lowp vec4 under = texture2D (u_pixelConstants, gl_FragCoord.xy / u_resolution);\n";

    if (canvasTexture != nullptr)
        text << "        mediump float p = 1.0 - under.a;\n"
                "        colour.a *= min (p * (0.1 + 0.9 * v_texcoord.z) / 0.35, 1.0);\n";

    if (sourceImage != nullptr)
        text << "        mediump vec3 o = under.rgb;\n"
                "        mediump float k1 = sqrt (0.241 * o.r * o.r + 0.691 * o.g * o.g + 0.068 * o.b * o.b);\n"
                "        mediump float k2 = v_texcoord.w;\n"
                "        colour.a *= 1.0 - min (abs (k2 - k1) * 1.65 * u_spill, 1.0);\n";

    text << "    }\n    gl_FragColor = colour;\n}\n";
    return text;
}

void SpriteRendererCharcoal::bindExtraTextures (const SxImageRgbaBytes& target, bool firstPass, bool split)
{
    // The paper's texture is bound by the pixel-constants pass, not here.
    if (firstPass)
        freePixelConstants();

    if (readsPixelConstants() && pixelConstantTextures[0] == 0)
        makePixelConstants (target, split);

    program->use();
    glUniform1f (program->uniformIndex ("u_spill"), spill);
    glUniform1i (program->uniformIndex ("u_pixelConstants"), 6);
    glActiveTexture (GL_TEXTURE6);
    glBindTexture (GL_TEXTURE_2D, pixelConstantTextures[0]);
}

void SpriteRendererCharcoal::makePixelConstants (const SxImageRgbaBytes& target, bool split)
{
    if (canvasTexture != nullptr)
    {
        glActiveTexture (GL_TEXTURE2);
        uploadCanvasTexture();
        glBindTexture (GL_TEXTURE_2D, canvasTextureObject);
    }

    if (sourceImage != nullptr)
    {
        const int SW = sourceImage->width, SH = sourceImage->height;
        const int halfW = SW / 2, halfH = SH / 2;

        // Split, each quadrant samples its own quarter of the source (cut at
        // the source's own middle, which differs from the target's in
        // full-size renders, where the source is smaller).
        if (split)
            sourceParts = { Quadrant { 0, 0, halfW, halfH }, Quadrant { halfW, 0, SW - halfW, halfH },
                            Quadrant { 0, halfH, halfW, SH - halfH }, Quadrant { halfW, halfH, SW - halfW, SH - halfH } };
        else
            sourceParts[0] = { 0, 0, SW, SH };

        glActiveTexture (GL_TEXTURE5);

        for (size_t i = 0; i < quadrants.size() && i < sourceParts.size(); ++i)
        {
            const auto& part = sourceParts[i];
            if (sourceTextures[i] == 0 && part.width > 0 && part.height > 0)
                sourceTextures[i] = uploadImageRegion (*sourceImage, part.x, part.y, part.width, part.height);
        }
    }

    auto& pass = findOrMakePixelConstantsProgram (canvasTexture != nullptr, sourceImage != nullptr);
    pass.use();

    if (canvasTexture != nullptr)
    {
        glUniform1i (pass.uniformIndex ("u_canvasTexture"), 2);
        glUniform2f (pass.uniformIndex ("u_canvasTextureResolution"),
                     (float) canvasTexture->width, (float) canvasTexture->height);
        glUniform1f (pass.uniformIndex ("u_canvasTextureScale"), canvasScale);
        glUniform2f (pass.uniformIndex ("canvasOffset"), canvasOffset[0], canvasOffset[1]);
    }

    if (sourceImage != nullptr)
        glUniform1i (pass.uniformIndex ("u_origImage"), 5);

    const bool blending = glIsEnabled (GL_BLEND) == GL_TRUE;
    glDisable (GL_BLEND);

    for (size_t q = 0; q < quadrants.size(); ++q)
    {
        const auto& quadrant = quadrants[q];
        uint32_t texture = 0;
        glActiveTexture (GL_TEXTURE6);
        uint32_t framebuffer = createFramebuffer (quadrant.width, quadrant.height, texture);
        pixelConstantTextures[q] = texture;

        // Each stamp fragment reads the texel of its own pixel.
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        if (sourceImage != nullptr)
        {
            glActiveTexture (GL_TEXTURE5);
            glBindTexture (GL_TEXTURE_2D, sourceTextures[q]);
        }

        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glViewport (0, 0, quadrant.width, quadrant.height);

        // Split, each quadrant spans its own part of the source; else the
        // piece drawn (the whole target or a quarter of it) reads the whole.
        if (split)
        {
            glUniform2f (pass.uniformIndex ("u_resolution"), (float) quadrant.width, (float) quadrant.height);
            glUniform2f (pass.uniformIndex ("u_origin"), 0.0f, 0.0f);
        }
        else
        {
            glUniform2f (pass.uniformIndex ("u_resolution"), (float) target.width, (float) target.height);
            glUniform2f (pass.uniformIndex ("u_origin"), (float) quadrant.x, (float) quadrant.y);
        }
        GPUImageFilter::drawQuad (0, 1, GPUImageFilter::imageVertices, GPUImageFilter::textureCoordinates);

        // The texture outlives its framebuffer.
        glDeleteFramebuffers (1, &framebuffer);
    }

    glBindFramebuffer (GL_FRAMEBUFFER, 0);

    if (blending)
        glEnable (GL_BLEND);

    // The stamps read only the constants from here on.
    freeSourceTextures();

    if (canvasTextureObject != 0)
        glDeleteTextures (1, &canvasTextureObject);
    canvasTextureObject = 0;
}

void SpriteRendererCharcoal::bindQuadrantTextures (const SxImageRgbaBytes&, int quadrant, bool split)
{
    if (! split || quadrant < 0 || quadrant > 3 || ! readsPixelConstants())
        return;

    glActiveTexture (GL_TEXTURE6);
    glBindTexture (GL_TEXTURE_2D, pixelConstantTextures[(size_t) quadrant]);
}

void SpriteRendererCharcoal::releaseExtraTextures (bool finalPass)
{
    SpriteRendererVBOTextured::releaseExtraTextures (finalPass);

    if (finalPass)
    {
        const bool held = pixelConstantTextures[0] != 0;
        freeSourceTextures();
        freePixelConstants();

        // The driver holds the textures of the last draw until the next one:
        // a draw that writes nothing lets the constants' memory (as large as
        // the target) go now rather than at some later render.
        if (held && program != nullptr)
        {
            program->use();
            glColorMask (GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDrawArrays (GL_POINTS, 0, 1);
            glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
    }
}
