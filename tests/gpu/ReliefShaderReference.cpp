/*
 * Lights the paper relief with a fragment shader, tile by tile, as the picture the CPU lighting is
 * compared with. lightOnGpu builds one program, sets the uniforms that hold for the whole picture,
 * uploads what the tiles share and walks the grid. Each tile is drawn into a framebuffer of its
 * own, and only the part it owns is read back into the image. Unit 0 serves the target, unit 1 the
 * picture or colour, unit 2 the heights. Heights of the picture's size are uploaded per tile;
 * other sizes are uploaded once and repeat.
 */
#include "ReliefShaderReference.h"
#include "foundation/ImageRegion.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "gpu/GLHeaders.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/ShaderTexts.h"
#include "gpu/TiledImageJobs.h"
#include <utility>

namespace
{
    // Expects heightAt(pixel centre in image pixels) defined before it.
    const char* const lighting = R"(
void main()
{
    highp vec2 p = gl_FragCoord.xy;
    highp float dx = (heightAt(p + vec2(1.0, 0.0)) - heightAt(p - vec2(1.0, 0.0))) * 5.0;
    highp float dy = (heightAt(p + vec2(0.0, 1.0)) - heightAt(p - vec2(0.0, 1.0))) * 5.0;
    highp vec3 normal = normalize(vec3(-dx, -dy, normalizedHeight));
    highp float shade = dot(normal, lightNormal) - lightNormal.z;
    highp vec4 c = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec3 lit = c.rgb + (lightColor.rgb - c.rgb) * min(shade * lightAdjuster, 1.0);
    highp vec3 shaded = c.rgb * (1.0 - min(-shade * shadowAdjuster, 1.0));
    gl_FragColor = swizzleOut(vec4(shade >= 0.0 ? lit : shaded, c.a));
}
)";

    // GLSL needs names declared before use, so a fragment is joined in the order swizzle
    // functions, uniforms, heightAt(), main(). The two fragments below differ only in heightAt().
    const char* const uniforms = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D bumpMapTexture;
uniform highp vec4 lightColor;
uniform highp vec3 lightNormal;
uniform highp float normalizedHeight;
uniform highp vec2 bumpMapTextureResolution;
uniform highp float bumpMapTextureScale;
uniform highp vec2 bumpMapOffset;
uniform highp float lightAdjuster;
uniform highp float shadowAdjuster;
)";

    // Turns a tile pixel into a picture position, then into grain pixels, then into texture
    // coordinates. With offset 44, p.x 20.5, scale 2 and a grain 32 wide: 64.5 / 2 = 32.25, and
    // 32.25 / 32 is about 1.008, which GL_REPEAT wraps to 0.008. The max() keeps a scale of 0 from
    // dividing by zero.
    juce::String repeatedGrainFragment()
    {
        return juce::String (shadertext::swizzleFunctions) + uniforms + R"(
highp float heightAt(in highp vec2 p)
{
    highp vec2 grain = (bumpMapOffset + p) / max(bumpMapTextureScale, 0.0001);
    return swizzleIn(texture2D(bumpMapTexture, grain / bumpMapTextureResolution)).r;
}
)" + lighting;
    }

    // The texture holds just the tile's rectangle, so neither offset nor scale is needed. Pixel
    // centres such as 0.5 fall on texel centres, where linear filtering returns the height
    // unblended.
    juce::String imageSizedHeightFragment()
    {
        return juce::String (shadertext::swizzleFunctions) + uniforms + R"(
highp float heightAt(in highp vec2 p)
{
    return swizzleIn(texture2D(bumpMapTexture, p / bumpMapTextureResolution)).r;
}
)" + lighting;
    }

    // Region bounds are inclusive: left 0 and right 63 make 64 pixels.
    int regionWidth (const ImageRegion& r) { return (int) r.right - (int) r.left + 1; }
    int regionHeight (const ImageRegion& r) { return (int) r.bottom - (int) r.top + 1; }

    // Left bound on the unit, which is left active.
    GLuint makeTexture (int unit, bool repeat)
    {
        GLuint texture = 0;
        glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
        glGenTextures (1, &texture);
        glBindTexture (GL_TEXTURE_2D, texture);

        const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // The default minifying filter wants mipmaps, and none are uploaded. Without GL_LINEAR
        // here the texture would be incomplete and could not be sampled.
        for (auto [name, value] : { std::pair<GLenum, GLint> { GL_TEXTURE_MIN_FILTER, GL_LINEAR }, { GL_TEXTURE_MAG_FILTER, GL_LINEAR },
                                    { GL_TEXTURE_WRAP_S, wrap }, { GL_TEXTURE_WRAP_T, wrap } })
            glTexParameteri (GL_TEXTURE_2D, name, value);

        return texture;
    }

    // A rectangle of the image straight from its rows: no tile is cut out first.
    GLuint uploadRegion (int unit, const SxImageRgbaBytes& image, const ImageRegion& region, bool repeat)
    {
        const GLuint texture = makeTexture (unit, repeat);
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        // GL steps through the source by the whole image's width while it copies only the
        // region's. In an image 150 wide, a region at top 2, left 3 starts at byte (2 * 150 + 3) *
        // 4 = 1212.
        glPixelStorei (GL_UNPACK_ROW_LENGTH, image.width);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, regionWidth (region), regionHeight (region), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      image.pixels + ((size_t) region.top * (size_t) image.width + (size_t) region.left) * 4);
        // The row length is context state: left set, it would skew the next upload of another
        // width.
        glPixelStorei (GL_UNPACK_ROW_LENGTH, 0);
        return texture;
    }

    // The height map as the grey RGBA the shader reads.
    GLuint uploadHeights (int unit, const SxImageAlphaByte& heights, const ImageRegion& region, bool repeat)
    {
        const int w = regionWidth (region), h = regionHeight (region);
        SxImageRgbaBytes grey (w, h);

        // With no pixel memory the caller still gets a texture name it can bind and delete, but
        // one without an image.
        if (! grey.hasPixels())
            return makeTexture (unit, repeat);

        for (int y = 0; y < h; ++y)
        {
            const uint8_t* src = heights.getRow ((int) region.top + y) + (int) region.left;
            uint8_t* dst = grey.getRow (y);

            for (int x = 0; x < w; ++x, dst += 4)
            {
                // Byte 0 is a constant 255 and the other three carry the height. A raw .r would
                // read the 255, hence the swizzleIn() before .r in both heightAt() texts.
                dst[0] = 255;
                dst[1] = dst[2] = dst[3] = src[x];
            }
        }

        // The region was already cut out by the loop, so the upload starts at 0, 0 of the grey
        // copy.
        return uploadRegion (unit, grey, ImageRegion::of (0.0f, 0.0f, (float) w - 1.0f, (float) h - 1.0f), repeat);
    }

    ImageRegion wholeOf (const SxImageAlphaByte& image)
    {
        return ImageRegion::of (0.0f, 0.0f, (float) image.width - 1.0f, (float) image.height - 1.0f);
    }

    // Lights the tile `outer` of the image and reads its part `own` straight
    // back into the image. The picture's pixels around `own` only feed the
    // neighbourhood of the heights, so writing `own` back at once changes
    // nothing for the tiles after it.
    void lightTile (SxImageRgbaBytes& image, const ImageRegion& own, const ImageRegion& outer,
                    GLProgram& program, GLuint heightTexture, int heightWidth, int heightHeight, bool heightDiffers,
                    GLuint colourTexture)
    {
        const int w = regionWidth (outer), h = regionHeight (outer);

        GLuint framebuffer = 0;
        const GLuint framebufferTexture = makeTexture (0, false);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers (1, &framebuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, framebufferTexture, 0);
        // Unbinds the target from unit 0, so that no sampler can read the texture being drawn
        // into.
        glBindTexture (GL_TEXTURE_2D, 0);

        program.use();

        // One colour: its one-pixel texture reads as every pixel of the picture would.
        GLuint pictureTexture = 0;

        // The colour texture belongs to the caller and serves every tile. pictureTexture then
        // stays 0, which keeps the delete at the end away from it.
        if (colourTexture != 0)
        {
            glActiveTexture (GL_TEXTURE1);
            glBindTexture (GL_TEXTURE_2D, colourTexture);
        }
        else
        {
            pictureTexture = uploadRegion (1, image, outer, false);
        }

        glUniform1i (program.uniformIndex ("inputImageTexture"), 1);

        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, heightTexture);
        glUniform1i (program.uniformIndex ("bumpMapTexture"), 2);
        glUniform2f (program.uniformIndex ("bumpMapTextureResolution"), (float) heightWidth, (float) heightHeight);
        // A repeated grain has to run on across tiles. For an outer part that starts at 44, the
        // first pixel centre reads the grain at 44.5, as it would in a picture drawn whole.
        // Heights uploaded per tile already start at the tile.
        glUniform2f (program.uniformIndex ("bumpMapOffset"), heightDiffers ? outer.left : 0.0f, heightDiffers ? outer.top : 0.0f);

        glViewport (0, 0, w, h);
        glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
        glClear (GL_COLOR_BUFFER_BIT);

        GPUImageFilter::drawQuad (program.attributeIndex ("position"), program.attributeIndex ("inputTextureCoordinate"),
                                  GPUImageFilter::imageVertices, GPUImageFilter::textureCoordinates);

        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        glPixelStorei (GL_PACK_ROW_LENGTH, image.width);
        // Skips the margin: with own.left 64 and outer.left 44, reading starts at column 20. The
        // pack row length steps by the image's width, so pixels beside the own part stay
        // untouched. Framebuffer row 0 is the tile's top row, so nothing is flipped.
        glReadPixels ((int) (own.left - outer.left), (int) (own.top - outer.top), regionWidth (own), regionHeight (own),
                      GL_RGBA, GL_UNSIGNED_BYTE,
                      image.pixels + ((size_t) own.top * (size_t) image.width + (size_t) own.left) * 4);
        glPixelStorei (GL_PACK_ROW_LENGTH, 0);

        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        if (pictureTexture != 0)
            glDeleteTextures (1, &pictureTexture);

        glDeleteTextures (1, &framebufferTexture);
        glDeleteFramebuffers (1, &framebuffer);
    }
}

// With a colour given, the image's own pixels are never read, only overwritten, and alpha comes
// from the colour too. With null, each tile is lit from the image itself.
void reliefref::lightOnGpu (SxImageRgbaBytes& image, const PackedColor* colour, const SxImageAlphaByte& heightMap,
                           float textureScale, const ReliefLight& light, int tileSide)
{
    const bool differs = heightMap.width != image.width || heightMap.height != image.height;
    const tiledjobs::TileGrid grid (image.width, image.height, tileSide);
    const bool tiled = grid.count() > 1;

    GLProgram program (shadertext::passThroughVertex, differs ? repeatedGrainFragment() : imageSizedHeightFragment());
    program.addAttribute ("position");
    program.addAttribute ("inputTextureCoordinate");
    program.link();
    // glUniform calls act on the program in use, so this comes first. The values stay with the
    // program, so the tiles set only what differs between them.
    program.use();
    glUniform4f (program.uniformIndex ("lightColor"), 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform3f (program.uniformIndex ("lightNormal"), light.direction[0], light.direction[1], light.direction[2]);
    glUniform1f (program.uniformIndex ("normalizedHeight"), light.normalizedHeight);
    glUniform1f (program.uniformIndex ("bumpMapTextureScale"), textureScale);
    glUniform1f (program.uniformIndex ("lightAdjuster"), light.lightAdjuster);
    glUniform1f (program.uniformIndex ("shadowAdjuster"), light.shadowAdjuster);

    // Stays 0 for heights of the picture's size, which the loop uploads tile by tile.
    const GLuint grainTexture = differs ? uploadHeights (2, heightMap, wholeOf (heightMap), true) : 0;
    GLuint colourTexture = 0;

    if (colour != nullptr)
    {
        SxImageRgbaBytes pixel (1, 1);
        pixel.fill (*colour);
        // Clamping to the edge makes the single pixel answer for every coordinate.
        colourTexture = uploadRegion (1, pixel, ImageRegion::of (0.0f, 0.0f, 0.0f, 0.0f), false);
    }

    for (int i = 0; i < grid.columns; ++i)
        for (int j = 0; j < grid.rows; ++j)
        {
            const auto own = grid.ownPart (i, j);
            // The shader reads heights one pixel to each side. At a tile's edge clamping would
            // repeat the edge height and falsify the slope, so the 20-pixel margin keeps such
            // edges out of the part read back. A single tile has only the picture's own border.
            const auto outer = tiled ? grid.outerPart (i, j, 20) : own;

            if (differs)
            {
                lightTile (image, own, outer, program, grainTexture, heightMap.width, heightMap.height, true, colourTexture);
                continue;
            }

            // Cut to the outer part, so that heights and tile have the same size and match pixel
            // for pixel.
            const GLuint heightTexture = uploadHeights (2, heightMap, outer, false);
            lightTile (image, own, outer, program, heightTexture, regionWidth (outer), regionHeight (outer), false,
                       colourTexture);
            glDeleteTextures (1, &heightTexture);
        }

    if (grainTexture != 0)
        glDeleteTextures (1, &grainTexture);

    if (colourTexture != 0)
        glDeleteTextures (1, &colourTexture);

    // The program object ends with this function, so it must not stay current.
    glUseProgram (0);
}
