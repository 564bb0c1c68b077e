#pragma once

#include "Sprite.h"
#include <juce_core/juce_core.h>
#include <array>
#include <memory>

class GLProgram;
class SpriteSheet;
class SxImageRgbaBytes;

// Draws a layer's sprites from a sheet's atlas into an off-screen framebuffer
// of the private GPU context and reads the result back into an image. A layer
// makes one renderer per render, draws one or two lists with it and deletes it.
//
// renderSprites takes glLock itself (callers normally hold it for their whole
// render already). Without a GPU context it does nothing: the target keeps
// its pixels.
class SpriteRenderer
{
public:
    explicit SpriteRenderer (const SpriteSheet* sheet);
    virtual ~SpriteRenderer();

    SpriteRenderer (const SpriteRenderer&) = delete;
    SpriteRenderer& operator= (const SpriteRenderer&) = delete;

    // Draws sprites [start, end) of the list (fractions of its length) over
    // the background (null: transparent; it may be the target itself). A first
    // pass sets up the framebuffers, a final pass reads them back into the
    // target and frees them; a call may be both.
    virtual void renderSprites (SxImageRgbaBytes& target, const SpriteList& sprites, bool greyScale,
                                const SxImageRgbaBytes* background, bool firstPass,
                                float startFraction, float endFraction, bool finalPass);

    virtual juce::String getVertexShaderSource() const;
    virtual juce::String getFragmentShaderSource() const;

    virtual void bindExtraTextures (const SxImageRgbaBytes& target, bool firstPass, bool split);
    virtual void releaseExtraTextures (bool finalPass);
    virtual void bindQuadrantTextures (const SxImageRgbaBytes& target, int quadrant, bool split);

    // The size limit of one framebuffer; 0 asks the GPU at every render.
    // Tests set a small one to exercise the quadrants on small images.
    void setMaximumTextureSize (int size) noexcept { maximumTextureSizeOverride = size; }

    // Fragment texts of the two image passes (upload, download), whole.
    static juce::String getImagePassFragmentSource (bool upload);

    struct Quadrant
    {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // How a W x H target is cut for a framebuffer limit of maxSize: one piece
    // when it fits, else four (halves rounded down on the left and top), or
    // two when one side is a single pixel. None when a quarter would still
    // exceed the limit: such a target is refused.
    static std::vector<Quadrant> getQuadrants (int width, int height, int maxSize);

protected:
    // Linear filtering, clamped to the edge, for the texture bound on the active unit.
    static void setLinearClamped();

    // The image passes shared by the renderers: upload turns an image's A, R,
    // G, B bytes into premultiplied R, G, B, A in a framebuffer; download turns
    // it back to straight A, R, G, B (zero where alpha is zero).
    static uint32_t createFramebuffer (int width, int height, uint32_t& textureOut);
    static void deleteFramebuffer (uint32_t& framebuffer, uint32_t& texture);
    // Replaces the framebuffer's content by the image's pixels inside
    // [x, x + width) x [y, y + height) (clipped to the image), at (0, 0).
    static void drawImageIntoFramebuffer (uint32_t framebuffer, const SxImageRgbaBytes& image,
                                          int x, int y, int width, int height);
    // Reads the texture (width x height) into the image at (x, y).
    static void readTextureIntoImage (uint32_t texture, int width, int height,
                                      SxImageRgbaBytes& image, int x, int y);
    // The download pass over a texture into a framebuffer of its own, read
    // into pixels whose rows lie rowLength pixels apart.
    static void drawDownloadPass (uint32_t texture, int width, int height, uint8_t* pixels, int rowLength);
    // An RGBA texture of the image's pixels in [x, x + w) x [y, y + h), bytes
    // as they lie, linear, clamped, bound on the active unit. Alpha only keeps
    // the fourth byte of each pixel alone (an alpha texture).
    static uint32_t uploadImageRegion (const SxImageRgbaBytes& image, int x, int y, int width, int height,
                                       bool alphaOnly = false);

    struct DownloadTables;
    static const DownloadTables& getDownloadTables();

    // The driver keeps the last framebuffer it drew into (and the textures
    // of that draw) alive after they are deleted, until its state changes:
    // a clear of a one-pixel framebuffer lets a target-sized one go at once
    // instead of at the next render, so it is not held while the picture is
    // composed and written.
    static void letDriverDropDeletedImages();

    // Borrowed from the process-wide program cache, keyed by its shader texts.
    GLProgram* program = nullptr;
    const SpriteSheet* sheet = nullptr;
    uint32_t atlasTexture = 0;
    bool atlasIsAlphaOnly = false;
    int maximumTextureSizeOverride = 0;
};
