/*
 * Lays out the same per-pixel constants twice, once with a GPU pass that samples the source and
 * the grain and once with SpritePixelConstants on the CPU, and requires the bytes to be equal. For
 * each case both paths get the same seeded noise images and return tightly packed rows of four
 * bytes a pixel, the source colour in the first three and the grain in the fourth. The test counts
 * differences by channel, so a failure tells which of the two lookups went wrong.
 */
#include "GpuTestSupport.h"
#include "foundation/SxImageAlphaByte.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/GPUImageOutput.h"
#include "gpu/ShaderTexts.h"
#include "gpu/SpritePixelConstants.h"

#include <random>
#include <vector>

namespace
{
    // The GPU pass that laid the constants out before: llvmpipe's own
    // bilinear lookups of the source and of the tiled grain, one fragment a
    // pixel. The CPU layout must give its bytes exactly.
    const char* const referenceFragment = R"(
uniform highp vec2 u_resolution;
uniform highp vec2 u_origin;
uniform sampler2D u_origImage;
uniform sampler2D u_canvasTexture;
uniform highp vec2 u_canvasTextureResolution;
uniform highp float u_canvasTextureScale;
uniform highp vec2 canvasOffset;
void main()
{
    lowp vec4 under = vec4 (0.0);
    under.rgb = swizzleIn (texture2D (u_origImage, (gl_FragCoord.xy + u_origin) / u_resolution)).rgb;
    highp vec2 f = (gl_FragCoord.xy + u_origin + canvasOffset) / u_canvasTextureScale;
    highp vec2 g = mod (f, u_canvasTextureResolution);
    under.a = texture2D (u_canvasTexture, g / u_canvasTextureResolution).r;
    gl_FragColor = under;
}
)";

    // One layout to compare. A piece may be a window on a larger target: the origin is added to
    // the pixel centre before dividing by the resolution. With origin 75 and resolution 150, the
    // first pixel of the last quarter reads the source at 75.5 / 150 = 0.503 of its width.
    struct Case
    {
        const char* name;
        int sourceWidth, sourceHeight;
        SpritePixelConstants::Region part;
        int grainWidth, grainHeight;
        float grainScale, offsetX, offsetY;
        int pieceWidth, pieceHeight;
        float originX, originY, resolutionWidth, resolutionHeight;
    };

    // Filtered and clamped to the edge, as the renderer's textures are.
    struct TextureMaker : GPUImageOutput
    {
        using GPUImageOutput::makeTexture;
    };

    // Uploads a rectangle of a larger image without copying it first. The row length gives the
    // pixels from one row to the next, and the two skips move the start to the rectangle's corner.
    // A row length of 0 means that rows are exactly width pixels long.
    uint32_t uploadTexture (int unit, GLenum internalFormat, GLenum format, int width, int height, int rowLength,
                            int skipX, int skipY, const uint8_t* pixels)
    {
        const auto texture = TextureMaker::makeTexture (unit);
        glBindTexture (GL_TEXTURE_2D, texture);
        // Single-byte rows need not be a multiple of four bytes. With the default alignment of 4,
        // GL would step 32 bytes for each 29-byte grain row and slant the image.
        glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei (GL_UNPACK_ROW_LENGTH, rowLength);
        glPixelStorei (GL_UNPACK_SKIP_PIXELS, skipX);
        glPixelStorei (GL_UNPACK_SKIP_ROWS, skipY);
        glTexImage2D (GL_TEXTURE_2D, 0, (GLint) internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
        // Unpack settings belong to the context, not to the texture, so the next upload anywhere
        // would inherit them if they were not put back.
        glPixelStorei (GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei (GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei (GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        return texture;
    }

    std::vector<uint8_t> gpuConstants (const Case& c, const SxImageRgbaBytes& source, const SxImageAlphaByte& grain)
    {
        const GLLock::ScopedLockType lock (glLock);
        std::vector<uint8_t> out ((size_t) c.pieceWidth * (size_t) c.pieceHeight * 4, 0);

        if (! GPUImageOpenGLESContext::useContext())
            return out;

        // Built on the first call that has a context, then reused for every case. The deletes at
        // the end therefore free textures and the framebuffer but leave this program alone.
        static GLProgram* pass = []
        {
            auto* p = new GLProgram (shadertext::passThroughVertex, shadertext::fragmentPrelude() + referenceFragment);
            p->addAttribute ("position");
            p->addAttribute ("inputTextureCoordinate");
            p->link();
            return p;
        }();

        // Only the case's part is uploaded, so filtering clamps at the part's own edge and cannot
        // mix in pixels from beyond it. For the split quadrant that means skipping 24 rows and 32
        // pixels of a 64-pixel row.
        const auto sourceTexture = uploadTexture (5, GL_RGBA8, GL_RGBA, c.part.width, c.part.height, source.width,
                                                  c.part.x, c.part.y, source.pixels);
        const auto grainTexture = uploadTexture (2, GL_R8, GL_RED, grain.width, grain.height, 0, 0, 0, grain.pixels);

        GLuint framebuffer = 0, target = 0;
        glGenFramebuffers (1, &framebuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        // The target is bound on a third unit, which leaves the source on 5 and the grain on 2 for
        // the shader.
        glActiveTexture (GL_TEXTURE6);
        glGenTextures (1, &target);
        glBindTexture (GL_TEXTURE_2D, target);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, c.pieceWidth, c.pieceHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);

        pass->use();
        glUniform1i (pass->uniformIndex ("u_origImage"), 5);
        glUniform1i (pass->uniformIndex ("u_canvasTexture"), 2);
        glUniform2f (pass->uniformIndex ("u_canvasTextureResolution"), (float) grain.width, (float) grain.height);
        glUniform1f (pass->uniformIndex ("u_canvasTextureScale"), c.grainScale);
        glUniform2f (pass->uniformIndex ("canvasOffset"), c.offsetX, c.offsetY);
        glUniform2f (pass->uniformIndex ("u_resolution"), c.resolutionWidth, c.resolutionHeight);
        glUniform2f (pass->uniformIndex ("u_origin"), c.originX, c.originY);

        // The fourth byte is grain, not coverage; blending would scale the colour by it.
        glDisable (GL_BLEND);
        glViewport (0, 0, c.pieceWidth, c.pieceHeight);
        GPUImageFilter::drawQuad (0, 1, GPUImageFilter::imageVertices, GPUImageFilter::textureCoordinates);
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (0, 0, c.pieceWidth, c.pieceHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        glPixelStorei (GL_PACK_ALIGNMENT, 4);

        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers (1, &framebuffer);
        GLuint textures[] = { sourceTexture, grainTexture, target };
        glDeleteTextures (3, textures);
        glUseProgram (0);
        glActiveTexture (GL_TEXTURE0);
        return out;
    }

    std::vector<uint8_t> cpuConstants (const Case& c, const SxImageRgbaBytes& source, const SxImageAlphaByte& grain)
    {
        // The constructor is told nothing about the piece, so setPiece has to come before fill.
        const float offset[2] = { c.offsetX, c.offsetY };
        SpritePixelConstants constants (&source, c.part, &grain, c.grainScale, offset);
        constants.setPiece (c.pieceWidth, c.pieceHeight, c.originX, c.originY, c.resolutionWidth, c.resolutionHeight);
        std::vector<uint8_t> out ((size_t) c.pieceWidth * (size_t) c.pieceHeight * 4, 0);
        constants.fill (out.data(), (size_t) c.pieceWidth * 4, 0, c.pieceHeight);
        return out;
    }

    // Noise shows any weight or texel that is off; steps between 0 and 255
    // show the rounding of the widest differences.
    template <typename Image>
    void fillNoise (Image& image, int bytesPerPixel, uint32_t seed)
    {
        // The generator's sequence is fixed by the C++ standard, so a seed gives the same image
        // everywhere. Each byte takes two draws. In every third run of seven bytes (0 to 6, 21 to
        // 27 and so on) about half the bytes become 0 or 255; the rest are spread over the full
        // range.
        std::mt19937 random (seed);
        const size_t n = (size_t) image.width * (size_t) image.height * (size_t) bytesPerPixel;
        for (size_t i = 0; i < n; ++i)
            image.pixels[i] = (uint8_t) ((random() & 1) != 0 && (i / 7) % 3 == 0 ? ((random() & 1) * 255) : random() % 256);
    }
}

TEST (SpritePixelConstants, MatchTheGpuLookupsByteForByte)
{
    // Sizes as renders give them: a working-size source as large as the
    // target, a working-size source stretched over a full-size target's
    // quarter, a split target's quadrant reading its own quarter of the
    // source; grain scales whole and not, offsets small and large.
    const Case cases[] = {
        { "source as large as the target", 61, 43, { 0, 0, 61, 43 }, 29, 17, 0.5f, 3.25f, 7.75f, 61, 43, 0, 0, 61, 43 },
        { "whole grain scale", 40, 30, { 0, 0, 40, 30 }, 13, 11, 2.0f, 3.0f, 2.0f, 40, 30, 0, 0, 40, 30 },
        { "grain scale 1, fractional offset", 40, 30, { 0, 0, 40, 30 }, 13, 11, 1.0f, 0.3f, 5.6f, 40, 30, 0, 0, 40, 30 },
        { "smaller source, first quarter", 53, 40, { 0, 0, 53, 40 }, 31, 23, 0.375f, 1234.567f, 987.125f, 75, 56, 0, 0, 150, 113 },
        { "smaller source, last quarter", 53, 40, { 0, 0, 53, 40 }, 31, 23, 0.375f, 1234.567f, 987.125f, 75, 57, 75, 56, 150, 113 },
        { "split quadrant reads its part", 64, 48, { 32, 24, 32, 24 }, 16, 16, 0.55f, 17.9f, 0.01f, 45, 35, 0, 0, 45, 35 },
        { "large offsets and scale", 37, 29, { 0, 0, 37, 29 }, 50, 50, 1.3f, 100003.7f, 4001.2f, 90, 70, 0, 0, 90, 70 },
    };

    for (const auto& c : cases)
    {
        SxImageRgbaBytes source (c.sourceWidth, c.sourceHeight);
        SxImageAlphaByte grain (c.grainWidth, c.grainHeight);
        fillNoise (source, 4, 1);
        fillNoise (grain, 1, 2);

        const auto expected = gpuConstants (c, source, grain);
        const auto actual = cpuConstants (c, source, grain);

        // Index 3 collects the grain bytes and 0 to 2 the source bytes, so the two lookups are
        // judged apart.
        size_t differing[4] = {};
        for (size_t i = 0; i < expected.size(); ++i)
            differing[i % 4] += expected[i] != actual[i] ? 1 : 0;

        EXPECT_EQ (differing[0] + differing[1] + differing[2], 0u) << c.name << ": source bytes differ";
        EXPECT_EQ (differing[3], 0u) << c.name << ": grain bytes differ";
    }
}
