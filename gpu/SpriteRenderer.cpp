#include "SpriteRenderer.h"
#include "GLHeaders.h"
#include "GLProgram.h"
#include "GPUImageFilter.h"
#include "GPUImageOpenGLESContext.h"
#include "ShaderTexts.h"
#include "SpriteSheet.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageRgbaBytes.h"
#include <vector>

namespace
{
    const char* const uploadFragment = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
void main()
{
    lowp vec4 t = swizzleIn (texture2D (inputImageTexture, textureCoordinate));
    gl_FragColor = vec4 (t.rgb * t.a, t.a);
}
)";

    // Where alpha is 0 the colour is unknown: write 0 rather than divide by it.
    const char* const downloadFragment = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
void main()
{
    lowp vec4 t = texture2D (inputImageTexture, textureCoordinate);
    if (t.a > 0.0)
        gl_FragColor = swizzleOut (vec4 (min (t.rgb / t.a, vec3 (1.0)), t.a));
    else
        gl_FragColor = vec4 (0.0);
}
)";

    // The two image passes live as long as the process, like the context.
    GLProgram* makePassProgram (bool upload)
    {
        auto* p = new GLProgram (shadertext::passThroughVertex, SpriteRenderer::getImagePassFragmentSource (upload));
        p->addAttribute ("position");
        p->addAttribute ("inputTextureCoordinate");
        p->link();
        return p;
    }

    GLProgram& uploadPass()
    {
        static GLProgram* pass = makePassProgram (true);
        return *pass;
    }

    GLProgram& downloadPass()
    {
        static GLProgram* pass = makePassProgram (false);
        return *pass;
    }

    void drawFullViewportQuad (GLProgram& pass, GLuint texture)
    {
        pass.use();
        glActiveTexture (GL_TEXTURE1);
        glBindTexture (GL_TEXTURE_2D, texture);
        glUniform1i (pass.uniformIndex ("inputImageTexture"), 1);
        GPUImageFilter::drawQuad (0, 1, GPUImageFilter::imageVertices, GPUImageFilter::textureCoordinates);
    }
}

SpriteRenderer::SpriteRenderer (const SpriteSheet* s) : sheet (s) {}

juce::String SpriteRenderer::getImagePassFragmentSource (bool upload)
{
    return shadertext::fragmentPrelude() + (upload ? uploadFragment : downloadFragment);
}

SpriteRenderer::~SpriteRenderer()
{
    if (atlasTexture == 0)
        return;

    const GLLock::ScopedLockType lock (glLock);

    // Without a context the name cannot be freed; the object went with it.
    if (GPUImageOpenGLESContext::useContext())
        glDeleteTextures (1, &atlasTexture);

    atlasTexture = 0;
}

void SpriteRenderer::renderSprites (SxImageRgbaBytes&, const SpriteList&, bool, const SxImageRgbaBytes*,
                                    bool, float, float, bool)
{
}

juce::String SpriteRenderer::getVertexShaderSource() const { return {}; }
juce::String SpriteRenderer::getFragmentShaderSource() const { return {}; }
void SpriteRenderer::bindExtraTextures (const SxImageRgbaBytes&, bool, bool) {}
void SpriteRenderer::releaseExtraTextures (bool) {}
void SpriteRenderer::bindQuadrantTextures (const SxImageRgbaBytes&, int, bool) {}

std::vector<SpriteRenderer::Quadrant> SpriteRenderer::getQuadrants (int width, int height, int maxSize)
{
    if (width <= 0 || height <= 0 || maxSize <= 0)
        return {};

    if (width <= maxSize && height <= maxSize)
        return { { 0, 0, width, height } };

    const int halfW = width / 2, halfH = height / 2;
    const int remW = width - halfW, remH = height - halfH;

    // Beyond twice the limit a quarter would not fit one framebuffer either.
    if (remW > maxSize || remH > maxSize)
        return {};

    // A side one pixel long has no upper half: it is not cut, and the
    // pieces that would be empty are left out.
    std::vector<Quadrant> pieces;

    for (const Quadrant& q : { Quadrant { 0, 0, halfW, halfH }, Quadrant { halfW, 0, remW, halfH },
                               Quadrant { 0, halfH, halfW, remH }, Quadrant { halfW, halfH, remW, remH } })
        if (q.width > 0 && q.height > 0)
            pieces.push_back (q);

    return pieces;
}

void SpriteRenderer::setLinearClamped()
{
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

uint32_t SpriteRenderer::createFramebuffer (int width, int height, uint32_t& textureOut)
{
    GLuint framebuffer = 0, texture = 0;
    glGenFramebuffers (1, &framebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glGenTextures (1, &texture);

    textureOut = texture;

    if (framebuffer == 0 || texture == 0)
        return framebuffer;

    glBindTexture (GL_TEXTURE_2D, texture);
    setLinearClamped();
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return framebuffer;
}

void SpriteRenderer::deleteFramebuffer (uint32_t& framebuffer, uint32_t& texture)
{
    if (framebuffer != 0)
        glDeleteFramebuffers (1, &framebuffer);
    if (texture != 0)
        glDeleteTextures (1, &texture);

    framebuffer = 0;
    texture = 0;
}

uint32_t SpriteRenderer::uploadImageRegion (const SxImageRgbaBytes& image, int x, int y, int width, int height,
                                            bool alphaOnly)
{
    GLuint texture = 0;
    glGenTextures (1, &texture);
    glBindTexture (GL_TEXTURE_2D, texture);
    setLinearClamped();

    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei (GL_UNPACK_ROW_LENGTH, image.width);
    glPixelStorei (GL_UNPACK_SKIP_PIXELS, x);
    glPixelStorei (GL_UNPACK_SKIP_ROWS, y);
    glTexImage2D (GL_TEXTURE_2D, 0, alphaOnly ? GL_ALPHA8 : GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  image.pixels);
    glPixelStorei (GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei (GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei (GL_UNPACK_SKIP_ROWS, 0);
    return texture;
}

void SpriteRenderer::drawImageIntoFramebuffer (uint32_t framebuffer, const SxImageRgbaBytes& image,
                                               int x, int y, int width, int height)
{
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);

    // A background of another size than the target lands pixel for pixel,
    // clipped to both: what it does not cover stays transparent.
    const int w = juce::jmin (width, image.width - x);
    const int h = juce::jmin (height, image.height - y);

    if (! image.hasPixels() || w <= 0 || h <= 0)
        return;

    glActiveTexture (GL_TEXTURE1);
    GLuint texture = uploadImageRegion (image, x, y, w, h);

    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glViewport (0, 0, w, h);
    drawFullViewportQuad (uploadPass(), texture);
    glDeleteTextures (1, &texture);
}

// What the download pass makes of every premultiplied byte pair: for alpha a
// and a colour byte c, channel k of the straight result is
// colour[k][a * 256 + c], and its alpha alpha[a]. The tables come from running
// that pass once over every pair, so applying them on the CPU gives the pass's
// own bytes without a second framebuffer the size of the target and a
// full-size draw into it.
struct SpriteRenderer::DownloadTables
{
    uint8_t alpha[256];
    uint8_t colour[3][256 * 256];
    bool valid = false;
};

const SpriteRenderer::DownloadTables& SpriteRenderer::getDownloadTables()
{
    // Process-wide like the passes; made under glLock on first use.
    static const auto* tables = []
    {
        auto* t = new DownloadTables();
        SxImageRgbaBytes pairs (256, 256);
        std::vector<uint8_t> straight (pairs.getNumBytes());

        if (! pairs.hasPixels())
            return t;

        // Texel (c, a) holds R = G = B = c and alpha a, as the framebuffer
        // holds them (RGBA order).
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
            {
                auto* p = pairs.getRow (a) + c * 4;
                p[0] = p[1] = p[2] = (uint8_t) c;
                p[3] = (uint8_t) a;
            }

        GLuint texture = uploadImageRegion (pairs, 0, 0, 256, 256);
        drawDownloadPass (texture, 256, 256, straight.data(), 256);
        glDeleteTextures (1, &texture);

        for (int a = 0; a < 256; ++a)
        {
            t->alpha[a] = straight[(size_t) a * 256 * 4];

            for (int c = 0; c < 256; ++c)
                for (int k = 0; k < 3; ++k)
                    t->colour[k][a * 256 + c] = straight[((size_t) a * 256 + (size_t) c) * 4 + (size_t) k + 1];
        }

        t->valid = glGetError() == GL_NO_ERROR;
        return t;
    }();

    return *tables;
}

void SpriteRenderer::drawDownloadPass (uint32_t texture, int width, int height, uint8_t* pixels, int rowLength)
{
    GLuint readTexture = 0;
    GLuint readFramebuffer = createFramebuffer (width, height, readTexture);

    glViewport (0, 0, width, height);
    drawFullViewportQuad (downloadPass(), texture);

    glPixelStorei (GL_PACK_ALIGNMENT, 4);
    glPixelStorei (GL_PACK_ROW_LENGTH, rowLength);
    glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei (GL_PACK_ROW_LENGTH, 0);

    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    deleteFramebuffer (readFramebuffer, readTexture);
}

void SpriteRenderer::letDriverDropDeletedImages()
{
    GLint viewport[4] = {};
    glGetIntegerv (GL_VIEWPORT, viewport);

    GLuint texture = 0;
    GLuint framebuffer = createFramebuffer (1, 1, texture);

    glViewport (0, 0, 1, 1);
    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    glFinish();

    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    deleteFramebuffer (framebuffer, texture);
    glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);
}

void SpriteRenderer::readTextureIntoImage (uint32_t texture, int width, int height,
                                           SxImageRgbaBytes& image, int x, int y)
{
    uint8_t* const origin = image.pixels + ((size_t) y * (size_t) image.width + (size_t) x) * 4;
    const auto& tables = getDownloadTables();

    if (! tables.valid)
    {
        drawDownloadPass (texture, width, height, origin, image.width);
        return;
    }

    // The premultiplied bytes straight into the image at (x, y), turned
    // into straight A, R, G, B there.
    GLuint framebuffer = 0;
    glGenFramebuffers (1, &framebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);

    glPixelStorei (GL_PACK_ALIGNMENT, 4);
    glPixelStorei (GL_PACK_ROW_LENGTH, image.width);
    glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, origin);
    glPixelStorei (GL_PACK_ROW_LENGTH, 0);

    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers (1, &framebuffer);

    parallelForRows (height, (int64_t) width * 4, [&] (int begin, int end)
    {
        for (int row = begin; row < end; ++row)
        {
            uint8_t* p = origin + (size_t) row * (size_t) image.width * 4;

            for (int i = 0; i < width; ++i, p += 4)
            {
                const int a = p[3], base = a * 256;
                const uint8_t r = tables.colour[0][base + p[0]];
                const uint8_t g = tables.colour[1][base + p[1]];
                const uint8_t b = tables.colour[2][base + p[2]];
                p[0] = tables.alpha[a];
                p[1] = r;
                p[2] = g;
                p[3] = b;
            }
        }
    });
}
