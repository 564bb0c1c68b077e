#include "SpriteRendererVBOTextured.h"
#include "GLHeaders.h"
#include "GLProgram.h"
#include "GPUImageOpenGLESContext.h"
#include "Matrix4.h"
#include "ProgramCache.h"
#include "ShaderTexts.h"
#include "SpriteSheet.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/WorkStop.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
    // One interleaved vertex a corner. llvmpipe sets up and bins every
    // triangle on the calling thread, at a cost that grows with the number
    // of vertex streams and varying slots, so what is constant over a stamp
    // is folded on the CPU and packed into as few vec4s as it fits.
    struct StampVertex
    {
        float corner[4];   // the corner less the pivot; translation + pivot
        float texcoord[4]; // atlas position, texture strength, option 0
        float colour[4];   // grey scale: r, g, b, alpha x opacity; else opacity in alpha
        float turn[3];     // orientation, translation
    };

    // The share of a stamp's quad drawn (0..1 across and down) and its
    // atlas coordinates at the corners.
    struct StampPart
    {
        float x0 = 0.0f, y0 = 0.0f, x1 = 1.0f, y1 = 1.0f;
        float texCoords[8] = {};
    };

    // Between a and b by f; the ends exactly.
    float along (float a, float b, float f) noexcept
    {
        return f <= 0.0f ? a : f >= 1.0f ? b : a + f * (b - a);
    }

    // The part of the sprite's quad outside which its lookups read no ink,
    // part left whole where it cannot be told; false when none of it can.
    bool inkPartOf (const SpriteSheet& sheet, const Sprite& sprite, StampPart& part) noexcept
    {
        const float* t = sprite.texCoords;
        float ink[4];

        if (! sheet.getInkTexCoords (sprite.frameIndex, ink))
            return false;

        // Only a frame laid square on the quad, as a sheet lays it.
        if (t[1] != t[3] || t[5] != t[7] || t[0] != t[6] || t[2] != t[4] || t[0] == t[2] || t[1] == t[5])
            return true;

        auto share = [] (float from, float to, float inkFrom, float inkTo, float& a, float& b)
        {
            const float f0 = (inkFrom - from) / (to - from), f1 = (inkTo - from) / (to - from);
            a = juce::jlimit (0.0f, 1.0f, std::min (f0, f1));
            b = juce::jlimit (0.0f, 1.0f, std::max (f0, f1));
        };

        float x0, x1, y0, y1;
        share (t[0], t[2], ink[0], ink[2], x0, x1);
        share (t[1], t[5], ink[1], ink[3], y0, y1);

        if (! std::isfinite (x0 + x1 + y0 + y1) || x1 <= x0 || y1 <= y0)
            return true;

        const float u0 = along (t[0], t[2], x0), u1 = along (t[0], t[2], x1);
        const float v0 = along (t[1], t[5], y0), v1 = along (t[1], t[5], y1);
        part = { x0, y0, x1, y1, { u0, v0, u1, v0, u1, v1, u0, v1 } };
        return true;
    }

    // Whether a stamp turned about its centre (cx, cy), within radius of it,
    // can cover a pixel of the piece; a margin for the rasteriser's rounding.
    bool mayReach (const SpriteRenderer::Quadrant& piece, float cx, float cy, float radius)
    {
        const float r = std::isfinite (radius) ? radius + 2.0f : 0.0f;

        if (! std::isfinite (cx) || ! std::isfinite (cy) || r == 0.0f)
            return true;

        return cx + r >= (float) piece.x && cx - r <= (float) (piece.x + piece.width)
                && cy + r >= (float) piece.y && cy - r <= (float) (piece.y + piece.height);
    }

    void waitAndDelete (GLsync& fence)
    {
        if (fence == nullptr)
            return;

        glClientWaitSync (fence, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync (fence);
        fence = nullptr;
    }

    struct Attribute
    {
        const char* name;
        int size;
        size_t offset;
    };

    const Attribute attributes[] = { { "a_corner", 4, offsetof (StampVertex, corner) },
                                     { "a_texcoord", 4, offsetof (StampVertex, texcoord) },
                                     { "a_color", 4, offsetof (StampVertex, colour) },
                                     { "a_turn", 3, offsetof (StampVertex, turn) } };
    constexpr int numAttributes = 4;

    // A batch's buffers and its last fence, given back on every way out of
    // the batch: a throw must not leave them bound or the attributes on.
    struct BatchBuffers
    {
        BatchBuffers()
        {
            glGenBuffers (1, &array);
            glGenBuffers (1, &index);
        }

        ~BatchBuffers()
        {
            waitAndDelete (previousBatch);

            for (int a = 0; a < numAttributes; ++a)
                glDisableVertexAttribArray ((GLuint) a);

            glBindBuffer (GL_ARRAY_BUFFER, 0);
            glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
            glDeleteBuffers (1, &array);
            glDeleteBuffers (1, &index);
        }

        GLuint array = 0, index = 0;
        GLsync previousBatch = nullptr;
    };

    const char* const vertexHead = R"(
attribute vec4 a_corner;
attribute vec4 a_texcoord;
attribute vec4 a_color;
attribute vec3 a_turn;
uniform mat4 u_projection_mat;
varying mediump vec4 v_texcoord;
varying lowp vec4 v_color;
)";

    // T(translation) x T(pivot) x R(orientation) x T(-pivot) applied to the corner.
    const char* const vertexBody = R"(
    float c = cos (a_turn.x);
    float s = sin (a_turn.x);
    vec2 local = a_corner.xy;
    vec2 turned = vec2 (c * local.x - s * local.y, s * local.x + c * local.y);
    gl_Position = u_projection_mat * vec4 (a_corner.zw + turned, 0.0, 1.0);
    v_texcoord = a_texcoord;
    v_color = a_color;
)";

    const char* const plainColour = R"(
lowp vec4 stampColour()
{
    lowp vec4 A = texture2D (u_texture, v_texcoord.xy);
    if (u_do_use_grey_scale)
        return vec4 (v_color.rgb, v_color.a * A.a);
    return vec4 (A.r * A.a, A.r * A.a, A.r * A.a, A.a * v_color.a);
}
)";

    // 1 - paper at a pixel position, the paper tiled at its scale.
    const char* const paperLookup = R"(
uniform sampler2D u_canvasTexture;
uniform highp vec2 u_canvasTextureResolution;
uniform highp float u_canvasTextureScale;
mediump float paperDepth(in highp vec2 pixel)
{
    highp vec2 f = pixel / u_canvasTextureScale;
    highp vec2 g = mod (f, u_canvasTextureResolution);
    return 1.0 - texture2D (u_canvasTexture, g / u_canvasTextureResolution).r;
}
)";

    // A renderer is made for every layer render; its program is made once per
    // process, as llvmpipe compiles the shaders of every new program object again.
    // Every uniform the shaders read is set at each draw, so none carries over.
    GLProgram& findOrMakeProgram (const juce::String& vertex, const juce::String& fragment)
    {
        const auto key = juce::String ("Sprites\n") + vertex + fragment;
        auto& cache = ProgramCache::getInstance();

        if (auto* cached = cache.find (key))
            return *cached;

        auto* made = new GLProgram (vertex, fragment);

        for (const auto& a : attributes)
            made->addAttribute (a.name);

        made->link();
        return *cache.add (key, made);
    }

}

SpriteRendererVBOTextured::SpriteRendererVBOTextured (const SpriteSheet* s, const SxImageAlphaByte* canvas, float scale)
    : SpriteRenderer (s), canvasTexture (canvas != nullptr && canvas->hasPixels() ? canvas : nullptr),
      canvasScale (std::isfinite (scale) && scale > 0.0f ? scale : 1.0f)
{
}

SpriteRendererVBOTextured::~SpriteRendererVBOTextured()
{
    bool anything = canvasTextureObject != 0;
    for (auto f : framebuffers)
        anything = anything || f != 0;

    if (! anything)
        return;

    // A first pass whose final pass never came leaves its framebuffers here.
    const GLLock::ScopedLockType lock (glLock);

    if (GPUImageOpenGLESContext::useContext())
    {
        freeFramebuffers();

        if (canvasTextureObject != 0)
            glDeleteTextures (1, &canvasTextureObject);
    }

    canvasTextureObject = 0;
}

juce::String SpriteRendererVBOTextured::plainVertexShader()
{
    return juce::String (vertexHead) + "void main()\n{" + vertexBody + "}\n";
}

juce::String SpriteRendererVBOTextured::vertexShaderWithStrength (bool passSpritePosition)
{
    juce::String text (vertexHead);

    if (passSpritePosition)
        text << "varying highp vec2 v_spritePosition;\n";

    text << "void main()\n{" << vertexBody;

    if (passSpritePosition)
        text << "    v_spritePosition = a_turn.yz;\n";

    return text + "}\n";
}

juce::String SpriteRendererVBOTextured::fragmentHead (bool withStrength, bool withSpritePosition)
{
    juce::String text = shadertext::fragmentPrelude();
    // v_texcoord carries the texture strength in z and option 0 in w.
    text << "varying mediump vec4 v_texcoord;\n"
            "varying lowp vec4 v_color;\n";

    if (withSpritePosition)
        text << "varying highp vec2 v_spritePosition;\n";

    text << "uniform sampler2D u_texture;\n"
            "uniform bool u_do_use_grey_scale;\n"
            "uniform highp vec2 u_resolution;\n"
            "uniform highp vec2 u_brush_tex_resolution;\n"
         << plainColour;

    if (withStrength)
        text << paperLookup;

    return text;
}

juce::String SpriteRendererVBOTextured::getVertexShaderSource() const
{
    return canvasTexture != nullptr ? vertexShaderWithStrength (true) : plainVertexShader();
}

juce::String SpriteRendererVBOTextured::getFragmentShaderSource() const
{
    if (canvasTexture == nullptr)
        return fragmentHead (false, false) + "void main()\n{\n    gl_FragColor = stampColour();\n}\n";

    return fragmentHead (true, true) + R"(
void main()
{
    lowp vec4 colour = stampColour();
    if (u_do_use_grey_scale)
    {
        mediump float p = paperDepth (gl_FragCoord.xy + v_spritePosition);
        mediump float s = v_texcoord.z;
        mediump float b = min (s / 0.35, 1.0);
        colour.a *= (1.0 - b) + b * min (contrast (p, s * 0.125) * (1.0 + (1.0 - 0.5 * s)), 1.0);
    }
    gl_FragColor = colour;
}
)";
}

void SpriteRendererVBOTextured::uploadCanvasTexture()
{
    if (canvasTexture == nullptr || canvasTextureObject != 0)
        return;

    // One channel is all the stages read (its red), so it goes up as it lies.
    glGenTextures (1, &canvasTextureObject);
    glBindTexture (GL_TEXTURE_2D, canvasTextureObject);
    setLinearClamped();
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_R8, canvasTexture->width, canvasTexture->height, 0,
                  GL_RED, GL_UNSIGNED_BYTE, canvasTexture->pixels);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
}

void SpriteRendererVBOTextured::bindExtraTextures (const SxImageRgbaBytes&, bool, bool)
{
    if (canvasTexture == nullptr)
        return;

    glActiveTexture (GL_TEXTURE2);
    uploadCanvasTexture();
    glBindTexture (GL_TEXTURE_2D, canvasTextureObject);

    glUniform1i (program->uniformIndex ("u_canvasTexture"), 2);
    glUniform2f (program->uniformIndex ("u_canvasTextureResolution"),
                 (float) canvasTexture->width, (float) canvasTexture->height);
    glUniform1f (program->uniformIndex ("u_canvasTextureScale"), canvasScale);
}

void SpriteRendererVBOTextured::releaseExtraTextures (bool finalPass)
{
    if (finalPass && canvasTextureObject != 0)
    {
        glDeleteTextures (1, &canvasTextureObject);
        canvasTextureObject = 0;
    }
}

void SpriteRendererVBOTextured::freeFramebuffers()
{
    for (size_t i = 0; i < framebuffers.size(); ++i)
        deleteFramebuffer (framebuffers[i], framebufferTextures[i]);

    quadrants.clear();
    framebufferTargetWidth = framebufferTargetHeight = 0;
}

void SpriteRendererVBOTextured::renderSprites (SxImageRgbaBytes& target, const SpriteList& sprites, bool greyScale,
                                               const SxImageRgbaBytes* background, bool firstPass,
                                               float startFraction, float endFraction, bool finalPass)
{
    renderSpritesBatched (target, sprites, greyScale, background, firstPass, startFraction, endFraction, finalPass);
}

void SpriteRendererVBOTextured::renderSpritesBatched (SxImageRgbaBytes& target, const SpriteList& sprites,
                                                      bool greyScale, const SxImageRgbaBytes* background,
                                                      bool firstPass, float startFraction, float endFraction,
                                                      bool finalPass)
{
    const GLLock::ScopedLockType lock (glLock);

    // No GPU: the target keeps its pixels.
    if (! GPUImageOpenGLESContext::useContext() || ! target.hasPixels())
        return;

    const AbandonOnThrow abandonOnThrow (*this);

    const int W = target.width, H = target.height;
    const int maxSize = maximumTextureSizeOverride > 0 ? maximumTextureSizeOverride
                                                       : GPUImageOpenGLESContext::maxTextureSize();
    const auto layout = quarterInProgress ? std::vector<Quadrant> { *quarterInProgress } : getQuadrants (W, H, maxSize);

    // A full-size target drawn in one pass: a quarter at a time, so the
    // framebuffer and what the stamps read are a quarter of the target's
    // size, and the next quarter reuses them.
    if (! quarterInProgress && layout.size() == 1 && firstPass && finalPass && drawsInQuarters()
         && juce::jmax (W, H) > quarterDrawingSide)
    {
        const auto quarters = getQuadrants (W, H, (juce::jmax (W, H) + 1) / 2);

        for (size_t q = 0; q < quarters.size(); ++q)
        {
            quarterInProgress = quarters[q];
            anotherQuarterFollows = q + 1 < quarters.size();
            renderSpritesBatched (target, sprites, greyScale, background, true, startFraction, endFraction, true);
        }

        quarterInProgress.reset();
        anotherQuarterFollows = false;
        return;
    }

    if (layout.empty())
    {
        // Its quarters would exceed a framebuffer: refused, the target untouched.
        DBG ("SpriteRenderer: a " << W << " x " << H << " target exceeds twice the texture limit " << maxSize);

        if (finalPass)
            freeDrawResources();

        return;
    }

    const bool split = layout.size() > 1;

    // A later pass finds the framebuffers of the first; when there are none,
    // or they were made for another size, it starts afresh.
    if (! firstPass && (quadrants.empty() || W != framebufferTargetWidth || H != framebufferTargetHeight))
        firstPass = true;

    if (firstPass)
    {
        // The quarter before left its framebuffer when it has this one's
        // size; the clear or the background below wipes what it drew.
        const bool keptForThisQuarter = quarterInProgress && quadrants.size() == 1 && framebuffers[0] != 0
                                         && framebufferTargetWidth == W && framebufferTargetHeight == H
                                         && quadrants[0].width == layout[0].width
                                         && quadrants[0].height == layout[0].height;

        if (keptForThisQuarter)
        {
            quadrants = layout;
        }
        else
        {
            freeFramebuffers();
            quadrants = layout;
            framebufferTargetWidth = W;
            framebufferTargetHeight = H;

            for (size_t q = 0; q < quadrants.size(); ++q)
                framebuffers[q] = createFramebuffer (quadrants[q].width, quadrants[q].height, framebufferTextures[q]);
        }
    }

    glDisable (GL_BLEND);
    glDisable (GL_DEPTH_TEST);
    glDisable (GL_SCISSOR_TEST);

    if (background != nullptr)
        for (size_t q = 0; q < quadrants.size(); ++q)
            drawImageIntoFramebuffer (framebuffers[q], *background, quadrants[q].x, quadrants[q].y,
                                      quadrants[q].width, quadrants[q].height);

    const SxImageRgbaBytes* atlas = sheet != nullptr ? sheet->atlas : nullptr;
    const bool canDraw = atlas != nullptr && atlas->hasPixels();

    // Grey-scale stamps read only the atlas's alpha: a texture of that byte
    // alone is a quarter of the memory the stamps' scattered reads go through.
    if (canDraw && atlasTexture != 0 && atlasIsAlphaOnly != greyScale)
    {
        glDeleteTextures (1, &atlasTexture);
        atlasTexture = 0;
    }

    if (canDraw && atlasTexture == 0)
    {
        glActiveTexture (GL_TEXTURE4);
        atlasTexture = uploadImageRegion (*atlas, 0, 0, atlas->width, atlas->height, greyScale);
        atlasIsAlphaOnly = greyScale;

        if (nearestWhenSmaller)
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }

    // The grey-scale choice is fixed per draw, so it is compiled in: llvmpipe
    // runs every fragment through both sides of a branch on a uniform.
    if (canDraw)
    {
        const juce::String choice = juce::String ("const bool u_do_use_grey_scale = ") + (greyScale ? "true" : "false") + ";\n";
        program = &findOrMakeProgram (getVertexShaderSource(),
                                      getFragmentShaderSource().replace ("uniform bool u_do_use_grey_scale;\n", choice));
    }

    if (canDraw)
    {
        program->use();
        glActiveTexture (GL_TEXTURE4);
        glBindTexture (GL_TEXTURE_2D, atlasTexture);
        glUniform1i (program->uniformIndex ("u_texture"), 4);
        glUniform2f (program->uniformIndex ("u_brush_tex_resolution"), (float) atlas->width, (float) atlas->height);

        glEnable (GL_BLEND);
        glBlendFuncSeparate (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);

        bindExtraTextures (target, firstPass, split);
    }

    if (firstPass && background == nullptr)
    {
        glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
        for (size_t q = 0; q < quadrants.size(); ++q)
        {
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffers[q]);
            glClear (GL_COLOR_BUFFER_BIT);
        }
    }

    if (canDraw)
    {
        // Fractions are truncated products; 0 and 1 mean the ends exactly.
        const int n = (int) sprites.size();
        const float startF = juce::jlimit (0.0f, 1.0f, std::isfinite (startFraction) ? startFraction : 0.0f);
        const float endF = juce::jlimit (0.0f, 1.0f, std::isfinite (endFraction) ? endFraction : 1.0f);
        const int start = startFraction == 0.0f ? 0 : (int) ((float) n * startF);
        const int end = endFraction == 1.0f ? n : (int) ((float) n * endF);

        drawBatches (sprites, juce::jlimit (0, n, start), juce::jlimit (0, n, end), target, split, greyScale);
        glDisable (GL_BLEND);
    }

    if (finalPass)
    {
        // What the stamps read goes before the read-back fills the target,
        // so the two are never held at once.
        releaseExtraTextures (true);

        for (size_t q = 0; q < quadrants.size(); ++q)
            readTextureIntoImage (framebufferTextures[q], quadrants[q].width, quadrants[q].height,
                                  target, quadrants[q].x, quadrants[q].y);

        if (atlasTexture != 0 && ! anotherQuarterFollows)
        {
            glDeleteTextures (1, &atlasTexture);
            atlasTexture = 0;
        }
    }

    glBindFramebuffer (GL_FRAMEBUFFER, 0);

    if (finalPass && ! anotherQuarterFollows)
        freeFramebuffers();

    if (canDraw || finalPass)
        releaseExtraTextures (finalPass);

    if (finalPass && ! anotherQuarterFollows)
        letDriverDropDeletedImages();

    glUseProgram (0);
    glActiveTexture (GL_TEXTURE0);
}

void SpriteRendererVBOTextured::drawBatches (const SpriteList& sprites, int start, int end,
                                             const SxImageRgbaBytes& target, bool split, bool greyScale)
{
    if (end <= start)
        return;

    const int capacity = juce::jmin (maxSpritesPerBatch, end - start);
    std::vector<StampVertex> vertices ((size_t) capacity * 4);

    BatchBuffers buffers;
    const GLuint arrayBuffer = buffers.array, indexBuffer = buffers.index;

    glBindBuffer (GL_ARRAY_BUFFER, arrayBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (vertices.size() * sizeof (StampVertex)), nullptr, GL_STREAM_DRAW);

    for (int a = 0; a < numAttributes; ++a)
    {
        glVertexAttribPointer ((GLuint) a, attributes[a].size, GL_FLOAT, GL_FALSE, (GLsizei) sizeof (StampVertex),
                               reinterpret_cast<const void*> (attributes[a].offset));
        glEnableVertexAttribArray ((GLuint) a);
    }

    // Two triangles a quad; the same indices serve every batch.
    {
        std::vector<GLushort> indices ((size_t) capacity * 6);
        for (int i = 0; i < capacity; ++i)
        {
            const auto b = (GLushort) (i * 4);
            GLushort* q = indices.data() + (size_t) i * 6;
            q[0] = b; q[1] = (GLushort) (b + 1); q[2] = (GLushort) (b + 2);
            q[3] = (GLushort) (b + 2); q[4] = (GLushort) (b + 3); q[5] = b;
        }
        glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) (indices.size() * sizeof (GLushort)),
                      indices.data(), GL_STATIC_DRAW);
    }

    const GLint resolutionUniform = program->uniformIndex ("u_resolution");
    const GLint projectionUniform = program->uniformIndex ("u_projection_mat");
    GLsync& previousBatch = buffers.previousBatch;

    // A batch fills with the stamps drawn: a quarter skips most of the list,
    // and many small batches would each cost the driver a scene.
    for (int next = start; next < end;)
    {
        workstop::check();

        int count = 0;
        StampVertex* vertex = vertices.data();

        for (; next < end && count < capacity; ++next)
        {
            const int i = next;
            const Sprite* s = sprites[(size_t) i].get();
            if (s == nullptr)
                continue;

            // The same float operations the shader made from the separate
            // values, so every corner and colour keeps its value.
            const float w = s->size[0], h = s->size[1];
            const float pivotX = w * 0.5f, pivotY = h * 0.5f;
            const float centreX = s->position[0] + pivotX, centreY = s->position[1] + pivotY;

            // A quarter draws only the stamps that may reach it: the order of
            // those it draws, and so every pixel's blend, stays the same.
            if (quarterInProgress && ! mayReach (*quarterInProgress, centreX, centreY, 0.5f * std::sqrt (w * w + h * h)))
                continue;

            // Only the part of the quad whose lookups can read ink is drawn:
            // elsewhere a stamp's fragments are clear and leave the pixel as
            // it was, yet a software rasteriser shades every one of them.
            StampPart part;
            std::copy (s->texCoords, s->texCoords + 8, part.texCoords);

            if (drawsInkOnly && sheet != nullptr && ! inkPartOf (*sheet, *s, part))
                continue;

            const float corners[8] = { w * part.x0, h * part.y0, w * part.x1, h * part.y0,
                                       w * part.x1, h * part.y1, w * part.x0, h * part.y1 };
            const float alpha = packed::alpha (s->color) / 255.0f;
            const float colour[4] = { packed::red (s->color) / 255.0f, packed::green (s->color) / 255.0f,
                                      packed::blue (s->color) / 255.0f,
                                      greyScale ? alpha * s->opacity : s->opacity };

            for (int v = 0; v < 4; ++v, ++vertex)
            {
                vertex->corner[0] = corners[2 * v] - pivotX;
                vertex->corner[1] = corners[2 * v + 1] - pivotY;
                vertex->corner[2] = centreX;
                vertex->corner[3] = centreY;
                vertex->texcoord[0] = part.texCoords[2 * v];
                vertex->texcoord[1] = part.texCoords[2 * v + 1];
                vertex->texcoord[2] = s->textureStrength;
                vertex->texcoord[3] = s->options[0];
                std::copy (colour, colour + 4, vertex->colour);
                vertex->turn[0] = s->rotation;
                vertex->turn[1] = s->position[0];
                vertex->turn[2] = s->position[1];
            }

            ++count;
        }

        if (count == 0)
            continue;

        glBufferSubData (GL_ARRAY_BUFFER, 0, (GLsizeiptr) ((size_t) count * 4 * sizeof (StampVertex)), vertices.data());

        for (size_t q = 0; q < quadrants.size(); ++q)
        {
            const auto& quadrant = quadrants[q];
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffers[q]);
            glViewport (0, 0, quadrant.width, quadrant.height);

            if (split)
                bindQuadrantTextures (target, (int) q, true);

            // Sprite coordinates stay pixels of the whole target in every quadrant.
            Matrix4 projection, shift;
            makeOrtho (projection, 0.0f, (float) quadrant.width, 0.0f, (float) quadrant.height, -1.0f, 1.0f);
            makeTranslation (shift, (float) -quadrant.x, (float) -quadrant.y, 0.0f);
            multiply (projection, projection, shift);

            glUniform2f (resolutionUniform, (float) quadrant.width, (float) quadrant.height);
            glUniformMatrix4fv (projectionUniform, 1, GL_FALSE, projection.m);
            glDrawElements (GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
        }

        // llvmpipe's threads draw this batch while this thread sets up the
        // next; waiting for the one before keeps at most two batches of
        // binned triangles in memory.
        GLsync drawn = glFenceSync (GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        waitAndDelete (previousBatch);
        previousBatch = drawn;
    }
}

void SpriteRendererVBOTextured::abandonDraw() noexcept
{
    glDisable (GL_BLEND);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);

    // As a last pass leaves it: nothing of this draw is kept for the next.
    quarterInProgress.reset();
    anotherQuarterFollows = false;
    freeDrawResources();
    glUseProgram (0);
    glActiveTexture (GL_TEXTURE0);
}

void SpriteRendererVBOTextured::freeDrawResources()
{
    // What the stamps read comes off the framebuffers before they go.
    releaseExtraTextures (true);
    freeFramebuffers();

    if (atlasTexture != 0)
        glDeleteTextures (1, &atlasTexture);

    atlasTexture = 0;
}
