#include "SpriteRendererCharcoal.h"
#include "GLHeaders.h"
#include "GLProgram.h"
#include "GPUImageOpenGLESContext.h"
#include "ShaderTexts.h"
#include "SpritePixelConstants.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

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

void SpriteRendererCharcoal::setToothFill (float fill) noexcept
{
    toothFill = std::isfinite (fill) ? juce::jlimit (0.0f, 1.0f, fill) : 0.0f;
}

void SpriteRendererCharcoal::setWaxSkip (float skip) noexcept
{
    waxSkip = std::isfinite (skip) ? juce::jlimit (0.0f, 1.0f, skip) : 0.0f;
}

SpriteRendererCharcoal::~SpriteRendererCharcoal()
{
    bool anything = false;
    for (auto t : pixelConstantTextures)
        anything = anything || t != 0;

    if (! anything)
        return;

    const GLLock::ScopedLockType lock (glLock);

    if (GPUImageOpenGLESContext::useContext())
        freePixelConstants();

    pixelConstantTextures = {};
}

bool SpriteRendererCharcoal::readsPixelConstants() const noexcept
{
    return canvasTexture != nullptr || sourceImage != nullptr;
}

bool SpriteRendererCharcoal::framebufferFetchAvailable()
{
    static std::atomic<int> known { -1 };

    if (known.load() < 0)
    {
        const GLLock::ScopedLockType lock (glLock);

        if (! GPUImageOpenGLESContext::useContext())
            return false;

        GLint count = 0;
        glGetIntegerv (GL_NUM_EXTENSIONS, &count);
        bool found = false;

        for (GLint i = 0; i < count && ! found; ++i)
            if (const auto* name = reinterpret_cast<const char*> (glGetStringi (GL_EXTENSIONS, (GLuint) i)))
                found = std::strcmp (name, "GL_EXT_shader_framebuffer_fetch") == 0;

        known.store (found ? 1 : 0);
    }

    return known.load() == 1;
}

bool SpriteRendererCharcoal::readsConstantsFromFramebuffer() const
{
    return readsPixelConstants() && ! constantsThroughTexture && framebufferFetchAvailable();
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
    const bool fetch = readsConstantsFromFramebuffer();
    juce::String text = fetch ? "#extension GL_EXT_shader_framebuffer_fetch : require\n" : "";
    const bool wax = canvasTexture != nullptr && waxSkip > 0.0f;
    const bool fillsTooth = canvasTexture != nullptr && toothFill > 0.0f && ! wax;
    text << fragmentHead (false, false)
         << "uniform sampler2D u_pixelConstants;\n"
            "uniform mediump float u_spill;\n";

    if (fillsTooth)
        text << "uniform mediump float u_toothFill;\n";

    if (wax)
        text << "uniform mediump float u_waxSkip;\n";

    text << "void main()\n{\n"
            "    lowp vec4 colour = stampColour();\n"
            "    if (u_do_use_grey_scale)\n    {\n";

    if (fetch)
        text << "        lowp vec4 under = gl_LastFragData[1];\n";
    else if (readsPixelConstants())
        text << "        lowp vec4 under = texture2D (u_pixelConstants, gl_FragCoord.xy / u_resolution);\n";

    // The share of the paper a stamp reaches grows with its strength and
    // towards the middle of the stamp, where the stick bears hardest; the
    // grain's level decides which share, the same for every stamp. Where the
    // stamp itself is weaker (the worn lanes of the stick's face, its ragged
    // edge) the wax reaches much less of the tooth, so a stroke shows its
    // grain and breaks up at its edges instead of lying as a flat bar. The
    // tooth it skips keeps a thin film, which strokes laid over it build up:
    // skipped bare by every stroke, the tooth sprinkled each picture with
    // specks of white paper, a pixel across, like noise.
    if (wax)
        text << "        mediump float edge = 2.0 - texture2D (u_texture, v_texcoord.xy).a;\n"
                "        mediump float reach = 1.0 - u_waxSkip * edge * clamp (1.25 - 0.6 * v_texcoord.z, 0.0, 1.25)\n"
                "                              - 1.5 * (edge - 1.0);\n"
                "        colour.a *= mix (0.15, 1.0, smoothstep (-0.06, 0.06, reach - under.a));\n";
    else if (canvasTexture != nullptr)
        text << (fillsTooth ? "        mediump float p = u_toothFill + (1.0 - u_toothFill) * (1.0 - under.a);\n"
                            : "        mediump float p = 1.0 - under.a;\n")
             << "        colour.a *= min (p * (0.1 + 0.9 * v_texcoord.z) / 0.35, 1.0);\n";

    if (sourceImage != nullptr)
        text << "        mediump vec3 o = under.rgb;\n"
                "        mediump float k1 = sqrt (0.241 * o.r * o.r + 0.691 * o.g * o.g + 0.068 * o.b * o.b);\n"
                "        mediump float k2 = v_texcoord.w;\n"
                "        colour.a *= 1.0 - min (abs (k2 - k1) * 1.65 * u_spill, 1.0);\n";

    // With two attachments the colour goes to the first only.
    text << "    }\n    " << (fetch ? "gl_FragData[0]" : "gl_FragColor") << " = colour;\n}\n";
    return text;
}

void SpriteRendererCharcoal::bindExtraTextures (const SxImageRgbaBytes& target, bool firstPass, bool split)
{
    // The paper is read through the pixel constants only.
    if (firstPass)
        constantsFilled = false;

    if (readsPixelConstants() && ! constantsFilled)
    {
        makePixelConstants (target, split);
        constantsFilled = true;
    }

    program->use();
    glUniform1f (program->uniformIndex ("u_spill"), spill);

    if (canvasTexture != nullptr && waxSkip > 0.0f)
        glUniform1f (program->uniformIndex ("u_waxSkip"), waxSkip);
    else if (canvasTexture != nullptr && toothFill > 0.0f)
        glUniform1f (program->uniformIndex ("u_toothFill"), toothFill);

    if (readsConstantsFromFramebuffer())
    {
        attachPixelConstants();
        return;
    }

    glUniform1i (program->uniformIndex ("u_pixelConstants"), 6);
    glActiveTexture (GL_TEXTURE6);
    glBindTexture (GL_TEXTURE_2D, pixelConstantTextures[0]);
}

// Each quadrant's framebuffer gets its constants as a second attachment that
// the stamps read but never write; only for the draws of this pass, so the
// other passes that draw into these framebuffers see one attachment.
void SpriteRendererCharcoal::attachPixelConstants()
{
    const GLenum both[2] = { GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1 };

    for (size_t q = 0; q < quadrants.size(); ++q)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffers[q]);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, pixelConstantTextures[q], 0);
        glDrawBuffers (2, both);
    }

    glColorMaski (1, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisablei (GL_BLEND, 1);
    constantsAttached = true;
}

void SpriteRendererCharcoal::detachPixelConstants()
{
    if (! constantsAttached)
        return;

    const GLenum first = GL_COLOR_ATTACHMENT0;

    for (size_t q = 0; q < quadrants.size(); ++q)
        if (framebuffers[q] != 0)
        {
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffers[q]);
            glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, 0, 0);
            glDrawBuffers (1, &first);
        }

    glColorMaski (1, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    constantsAttached = false;
}

namespace
{
    // Along one axis, the part of the source a piece of a split target reads:
    // the source's half on the piece's side of the middle (cut at the source's
    // own middle, which differs from the target's when the source is
    // smaller), or all of it where the target is not cut or the source is a
    // single pixel.
    void sourceSpanUnder (int pieceStart, int pieceLength, int targetLength, int sourceLength, int& start, int& length)
    {
        const int half = sourceLength / 2;
        start = 0;
        length = sourceLength;

        if (pieceLength == targetLength || half == 0)
            return;

        if (pieceStart == 0)
            length = half;
        else
            start = half, length = sourceLength - half;
    }
}

void SpriteRendererCharcoal::makePixelConstants (const SxImageRgbaBytes& target, bool split)
{
    // Filled on the CPU in a few bands of rows: a band is large enough to
    // keep every worker busy and small beside the target.
    constexpr size_t bandBytesAtMost = 4u << 20;
    std::unique_ptr<uint8_t[]> band;
    size_t bandBytes = 0;

    glActiveTexture (GL_TEXTURE6);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);

    for (size_t q = 0; q < quadrants.size(); ++q)
    {
        const auto& quadrant = quadrants[q];
        SpritePixelConstants::Region sourcePart;

        if (sourceImage != nullptr)
        {
            sourceSpanUnder (split ? quadrant.x : 0, split ? quadrant.width : target.width, target.width,
                             sourceImage->width, sourcePart.x, sourcePart.width);
            sourceSpanUnder (split ? quadrant.y : 0, split ? quadrant.height : target.height, target.height,
                             sourceImage->height, sourcePart.y, sourcePart.height);
        }

        SpritePixelConstants constants (sourceImage, sourcePart, canvasTexture, canvasScale, canvasOffset);

        // Split, each quadrant spans its own part of the source; else the
        // piece drawn (the whole target or a quarter of it) reads the whole.
        if (split)
            constants.setPiece (quadrant.width, quadrant.height, 0.0f, 0.0f, (float) quadrant.width, (float) quadrant.height);
        else
            constants.setPiece (quadrant.width, quadrant.height, (float) quadrant.x, (float) quadrant.y,
                                (float) target.width, (float) target.height);

        // A texture of the same size (the quarter before, in a full-size
        // render) is refilled: a new one costs the driver an allocation
        // and a clear as large as the quarter.
        auto& texture = pixelConstantTextures[q];

        if (texture != 0 && (constantSizes[q].width != quadrant.width || constantSizes[q].height != quadrant.height))
        {
            glDeleteTextures (1, &texture);
            texture = 0;
        }

        if (texture != 0)
        {
            glBindTexture (GL_TEXTURE_2D, texture);
        }
        else
        {
            glGenTextures (1, &texture);
            glBindTexture (GL_TEXTURE_2D, texture);
            constantSizes[q] = quadrant;

            // Each stamp fragment reads the texel of its own pixel.
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, quadrant.width, quadrant.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }

        const size_t rowBytes = (size_t) quadrant.width * 4;
        const auto numBands = (int) ((rowBytes * (size_t) quadrant.height + bandBytesAtMost - 1) / bandBytesAtMost);
        const int bandRows = (quadrant.height + numBands - 1) / juce::jmax (1, numBands);

        if (bandBytes < rowBytes * (size_t) bandRows)
        {
            bandBytes = rowBytes * (size_t) bandRows;
            band.reset (new uint8_t[bandBytes]);
        }

        for (int y = 0; y < quadrant.height; y += bandRows)
        {
            const int n = std::min (bandRows, quadrant.height - y);
            constants.fill (band.get(), rowBytes, y, n);
            glTexSubImage2D (GL_TEXTURE_2D, 0, 0, y, quadrant.width, n, GL_RGBA, GL_UNSIGNED_BYTE, band.get());
        }
    }

    for (size_t q = quadrants.size(); q < pixelConstantTextures.size(); ++q)
        if (pixelConstantTextures[q] != 0)
        {
            glDeleteTextures (1, &pixelConstantTextures[q]);
            pixelConstantTextures[q] = 0;
        }
}

void SpriteRendererCharcoal::bindQuadrantTextures (const SxImageRgbaBytes&, int quadrant, bool split)
{
    if (! split || quadrant < 0 || quadrant > 3 || ! readsPixelConstants() || constantsAttached)
        return;

    glActiveTexture (GL_TEXTURE6);
    glBindTexture (GL_TEXTURE_2D, pixelConstantTextures[(size_t) quadrant]);
}

void SpriteRendererCharcoal::releaseExtraTextures (bool finalPass)
{
    SpriteRendererVBOTextured::releaseExtraTextures (finalPass);

    const bool wereAttached = constantsAttached;
    detachPixelConstants();

    // Another quarter of the same target follows: it refills these.
    if (finalPass && ! anotherQuarterFollows)
    {
        const bool held = pixelConstantTextures[0] != 0;
        freePixelConstants();

        // The driver holds the textures of the last draw until the next one:
        // a draw that writes nothing lets the constants' memory (as large as
        // the target) go now rather than at some later render. With none
        // bound (a draw abandoned, a last pass that drew nothing) it goes
        // into one of this render's: the context has no default framebuffer,
        // and a draw there fails and leaves its error to the next user.
        GLint bound = 0;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &bound);
        const GLuint drawnInto = bound != 0 ? (GLuint) bound : framebuffers[0];

        if (held && program != nullptr && ! wereAttached && drawnInto != 0)
        {
            if (bound == 0)
                glBindFramebuffer (GL_FRAMEBUFFER, drawnInto);

            program->use();
            glColorMask (GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDrawArrays (GL_POINTS, 0, 1);
            glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

            if (bound == 0)
                glBindFramebuffer (GL_FRAMEBUFFER, 0);
        }
    }
}
