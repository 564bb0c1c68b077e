/*
 * Draws charcoal stamps whose shader reads two per-pixel values from textures filled beforehand by
 * a separate pass. renderSprites decides by target size whether these factors are used, and the
 * shader text and the texture binding both follow that choice through usesFactors. The first
 * bindExtraTextures call that needs the factors makes one texture for each quadrant, later calls
 * bind what is there, and the final pass or the destructor deletes them. The names live in
 * factorTextures, where zero means there is no texture.
 */
#include "layers/pastel/PastelStampRenderer.h"
#include "gpu/GLHeaders.h"
#include "gpu/GLLock.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ProgramCache.h"
#include "gpu/ShaderTexts.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"

namespace
{
    // The factor pass has the paper on unit 2 and the colour source on unit 5, so the factors take
    // a unit of their own.
    constexpr int factorUnit = 6;

    GLProgram& findOrMakeFactorPass (const juce::String& fragment)
    {
        // The key holds the whole fragment text, so a renderer with paper, with a colour source or
        // with both gets the program that fits it, and equal texts share one.
        const auto key = juce::String ("Pastel pixel factors\n") + fragment;
        auto& cache = ProgramCache::getInstance();

        if (auto* cached = cache.find (key))
            return *cached;

        auto* made = new GLProgram (shadertext::passThroughVertex, fragment);
        // Position first and texture coordinate second, to match the attribute slots 0 and 1 that
        // makeFactorTextures hands to drawQuad.
        made->addAttribute ("position");
        made->addAttribute ("inputTextureCoordinate");
        made->link();
        return *cache.add (key, made);
    }

    // The pass draws with its own program, framebuffer and blending; the
    // sprite draw that follows finds its own again.
    struct SavedDrawState
    {
        // Texture bindings are not among the saved state, so makeFactorTextures has to put unit 5
        // back itself.
        SavedDrawState()
        {
            blend = glIsEnabled (GL_BLEND);
            glGetIntegerv (GL_BLEND_SRC_RGB, &sourceRgb);
            glGetIntegerv (GL_BLEND_DST_RGB, &destRgb);
            glGetIntegerv (GL_BLEND_SRC_ALPHA, &sourceAlpha);
            glGetIntegerv (GL_BLEND_DST_ALPHA, &destAlpha);
            glGetIntegerv (GL_CURRENT_PROGRAM, &program);
            glGetIntegerv (GL_FRAMEBUFFER_BINDING, &framebuffer);
            glGetIntegerv (GL_VIEWPORT, viewport);
        }

        ~SavedDrawState()
        {
            if (blend)
                glEnable (GL_BLEND);
            else
                glDisable (GL_BLEND);

            glBlendFuncSeparate ((GLenum) sourceRgb, (GLenum) destRgb, (GLenum) sourceAlpha, (GLenum) destAlpha);
            glUseProgram ((GLuint) program);
            glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) framebuffer);
            glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);
        }

        GLboolean blend = GL_FALSE;
        GLint sourceRgb = 0, destRgb = 0, sourceAlpha = 0, destAlpha = 0, program = 0, framebuffer = 0;
        GLint viewport[4] = {};
    };
}

PastelStampRenderer::PastelStampRenderer (const SpriteSheet* s, const SxImageAlphaByte* canvas,
                                          const float offset[2], const SxImageRgbaBytes* source,
                                          float scale, float spillAmount)
    : SpriteRendererCharcoal (s, canvas, offset, source, scale, spillAmount)
{
}

PastelStampRenderer::~PastelStampRenderer()
{
    bool anything = false;
    for (auto t : factorTextures)
        anything = anything || t != 0;

    if (! anything)
        return;

    const GLLock::ScopedLockType lock (glLock);

    // Texture names can be deleted only with their context current; without it they are just
    // forgotten below.
    if (GPUImageOpenGLESContext::useContext())
        deleteFactorTextures();

    factorTextures = {};
}

// The pixel count is formed in 64 bits, so a large target cannot overflow int. The limit is 1 <<
// 22 = 4194304 pixels: a 2048 x 2048 target meets it exactly and still gets factors, while 2048 x
// 2049 does not.
void PastelStampRenderer::renderSprites (SxImageRgbaBytes& target, const SpriteList& sprites, bool greyScale,
                                         const SxImageRgbaBytes* background, bool firstPass,
                                         float startFraction, float endFraction, bool finalPass)
{
    // A change of choice takes the other program (passes of one picture
    // all make the same choice).
    const bool wanted = (int64_t) target.width * (int64_t) target.height <= maxFactorPixels;

    if (wanted != factorsWanted)
        program = nullptr;

    // Must be set before the base call, because the shader text and the bindings ask usesFactors.
    factorsWanted = wanted;

    SpriteRendererCharcoal::renderSprites (target, sprites, greyScale, background, firstPass,
                                           startFraction, endFraction, finalPass);
}

// The same steps as the charcoal shader's, with the two per-pixel values
// read back exactly (a float texture, nearest texel) rather than worked out.
juce::String PastelStampRenderer::getFragmentShaderSource() const
{
    if (! usesFactors())
        return SpriteRendererCharcoal::getFragmentShaderSource();

    juce::String text = fragmentHead (true, false);
    // gl_FragCoord divided by u_resolution gives the centre of the pixel's own texel, so the
    // nearest-texel read returns exactly what the factor pass wrote for that pixel.
    text << "uniform highp sampler2D u_pixelFactors;\n"
            "uniform mediump float u_spill;\n"
            "void main()\n{\n"
            "    lowp vec4 colour = stampColour();\n"
            "    if (u_do_use_grey_scale)\n    {\n"
            "        highp vec2 f = texture2D (u_pixelFactors, gl_FragCoord.xy / u_resolution).rg;\n";

    // For a v_textureStrength of 0.5 the depth is multiplied by 0.55 / 0.35, about 1.57: a depth
    // of 0.4 leaves 0.63 of the alpha, and from about 0.64 upwards the cap of 1 leaves it whole.
    if (canvasTexture != nullptr)
        text << "        mediump float p = f.r;\n"
                "        colour.a *= min (p * (0.1 + 0.9 * v_textureStrength) / 0.35, 1.0);\n";

    // The stamp fades as v_options.x and the pixel's brightness move apart. With u_spill at 1, a
    // gap of 0.3 leaves 0.505 of the alpha and a gap of about 0.61 leaves nothing; with u_spill at
    // 0 there is no fading.
    if (sourceImage != nullptr)
        text << "        mediump float k1 = f.g;\n"
                "        mediump float k2 = v_options.x;\n"
                "        colour.a *= 1.0 - min (abs (k2 - k1) * 1.65 * u_spill, 1.0);\n";

    text << "    }\n    gl_FragColor = colour;\n}\n";
    return text;
}

juce::String PastelStampRenderer::getFactorPassFragmentSource() const
{
    juce::String text = fragmentHead (true, false);
    // Both values start at zero, so a factor this renderer lacks is still written as a defined
    // number; the stamp shader has no term that reads it.
    text << "uniform highp vec2 canvasOffset;\n"
            "uniform sampler2D u_origImage;\n"
            "void main()\n{\n"
            "    mediump float p = 0.0;\n"
            "    mediump float k1 = 0.0;\n";

    if (canvasTexture != nullptr)
        text << "    p = paperDepth (gl_FragCoord.xy + canvasOffset);\n";

    // The weights add up to 1, so black gives 0 and white gives 1; pure green gives the root of
    // 0.691, about 0.83.
    if (sourceImage != nullptr)
        text << "    mediump vec3 o = swizzleIn (texture2D (u_origImage, gl_FragCoord.xy / u_resolution)).rgb;\n"
                "    k1 = sqrt (0.241 * o.r * o.r + 0.691 * o.g * o.g + 0.068 * o.b * o.b);\n";

    text << "    gl_FragColor = vec4 (p, k1, 0.0, 1.0);\n}\n";
    return text;
}

void PastelStampRenderer::bindExtraTextures (const SxImageRgbaBytes& target, bool firstPass, bool split)
{
    // The base goes first, because makeFactorTextures reads the paper and colour source textures,
    // which must exist by then.
    SpriteRendererCharcoal::bindExtraTextures (target, firstPass, split);

    // A first pass may bring another picture or size, so factors left from before are dropped and
    // the test for zero below makes new ones.
    if (firstPass)
        deleteFactorTextures();

    if (! usesFactors())
        return;

    // Entry 0 stands for the whole set, as makeFactorTextures starts filling from there.
    if (factorTextures[0] == 0)
        makeFactorTextures (split);

    // Sets the uniform of the program in use, which after makeFactorTextures is again the one in
    // use before it.
    glUniform1i (program->uniformIndex ("u_pixelFactors"), factorUnit);
    bindFactorTexture (0);
}

void PastelStampRenderer::bindQuadrantTextures (const SxImageRgbaBytes& target, int quadrant, bool split)
{
    SpriteRendererCharcoal::bindQuadrantTextures (target, quadrant, split);

    // Without a split, texture 0 from bindExtraTextures covers the whole picture. The range test
    // keeps the index inside the four entries.
    if (usesFactors() && split && quadrant >= 0 && quadrant < 4)
        bindFactorTexture (quadrant);
}

void PastelStampRenderer::releaseExtraTextures (bool finalPass)
{
    if (finalPass)
        deleteFactorTextures();

    SpriteRendererCharcoal::releaseExtraTextures (finalPass);
}

void PastelStampRenderer::makeFactorTextures (bool split)
{
    // Lives until the method returns, so the state is put back after the last quadrant is drawn.
    const SavedDrawState saved;
    auto& pass = findOrMakeFactorPass (getFactorPassFragmentSource());
    pass.use();

    // The textures start with undefined contents, and blending would mix those into the factors.
    glDisable (GL_BLEND);
    glUniform2f (pass.uniformIndex ("canvasOffset"), canvasOffset[0], canvasOffset[1]);

    if (canvasTexture != nullptr)
    {
        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, canvasTextureObject);
        glUniform1i (pass.uniformIndex ("u_canvasTexture"), 2);
        glUniform2f (pass.uniformIndex ("u_canvasTextureResolution"),
                     (float) canvasTexture->width, (float) canvasTexture->height);
        glUniform1f (pass.uniformIndex ("u_canvasTextureScale"), canvasScale);
    }

    glUniform1i (pass.uniformIndex ("u_origImage"), 5);

    for (size_t q = 0; q < quadrants.size() && q < factorTextures.size(); ++q)
    {
        const auto& quadrant = quadrants[q];
        GLuint texture = 0, framebuffer = 0;

        glActiveTexture (GL_TEXTURE0 + factorUnit);
        glGenTextures (1, &texture);
        glBindTexture (GL_TEXTURE_2D, texture);
        // OpenGL ES does not promise linear filtering of 32-bit float textures, and there is only
        // one mip level, so a mipmap filter would leave the texture incomplete.
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RG32F, quadrant.width, quadrant.height, 0, GL_RG, GL_FLOAT, nullptr);
        factorTextures[q] = texture;

        glGenFramebuffers (1, &framebuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glViewport (0, 0, quadrant.width, quadrant.height);

        if (sourceImage != nullptr)
        {
            glActiveTexture (GL_TEXTURE5);
            // A split picture has one source texture for each quadrant; otherwise the one in entry
            // 0 serves.
            glBindTexture (GL_TEXTURE_2D, sourceTextures[split ? q : 0]);
        }

        glUniform2f (pass.uniformIndex ("u_resolution"), (float) quadrant.width, (float) quadrant.height);
        GPUImageFilter::drawQuad (0, 1, GPUImageFilter::imageVertices, GPUImageFilter::textureCoordinates);

        // Only the framebuffer goes; the texture drawn into stays alive under its name in
        // factorTextures.
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers (1, &framebuffer);
    }

    // The loop leaves the last quadrant's source on unit 5, so the first one is bound again for
    // the stamps.
    if (sourceImage != nullptr)
    {
        glActiveTexture (GL_TEXTURE5);
        glBindTexture (GL_TEXTURE_2D, sourceTextures[0]);
    }
}

void PastelStampRenderer::bindFactorTexture (int quadrant)
{
    // Unit 6 stays active afterwards, so code that binds another texture must choose its unit
    // first.
    glActiveTexture (GL_TEXTURE0 + factorUnit);
    glBindTexture (GL_TEXTURE_2D, factorTextures[(size_t) quadrant]);
}

void PastelStampRenderer::deleteFactorTextures()
{
    // Each name is zeroed with its deletion, so a second call does nothing and bindExtraTextures
    // can tell that the set must be made again.
    for (auto& t : factorTextures)
        if (t != 0)
        {
            glDeleteTextures (1, &t);
            t = 0;
        }
}
