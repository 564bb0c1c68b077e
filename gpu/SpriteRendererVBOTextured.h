#pragma once

#include "SpriteRenderer.h"
#include <exception>
#include <optional>

class SxImageAlphaByte;

// The batched sprite renderer: up to 10,000 sprites a draw call, premultiplied
// blending, and four quadrant framebuffers when the target exceeds the GPU's
// texture size. With a canvas (paper) texture the stamps are broken up by it.
class SpriteRendererVBOTextured : public SpriteRenderer
{
public:
    SpriteRendererVBOTextured (const SpriteSheet* sheet, const SxImageAlphaByte* canvasTexture, float canvasScale);
    ~SpriteRendererVBOTextured() override;

    void renderSprites (SxImageRgbaBytes& target, const SpriteList& sprites, bool greyScale,
                        const SxImageRgbaBytes* background, bool firstPass,
                        float startFraction, float endFraction, bool finalPass) override;

    virtual void renderSpritesBatched (SxImageRgbaBytes& target, const SpriteList& sprites, bool greyScale,
                                       const SxImageRgbaBytes* background, bool firstPass,
                                       float startFraction, float endFraction, bool finalPass);

    juce::String getVertexShaderSource() const override;
    juce::String getFragmentShaderSource() const override;

    void bindExtraTextures (const SxImageRgbaBytes& target, bool firstPass, bool split) override;
    void releaseExtraTextures (bool finalPass) override;

    static constexpr int maxSpritesPerBatch = 10000;

    // Tests draw whole quads to compare.
    void setDrawsInkOnly (bool inkOnly) noexcept { drawsInkOnly = inkOnly; }

    // A stamp drawn smaller than its frame reads the nearest texel instead
    // of four filtered ones, which cost a software rasteriser a third of
    // every stamp's time; a stamp drawn larger stays filtered. Set before
    // the first pass.
    void setReadsNearestTexelWhenSmaller (bool nearest) noexcept { nearestWhenSmaller = nearest; }

    // Tests set a small side to draw small targets in quarters.
    void setQuarterDrawingSide (int side) noexcept { quarterDrawingSide = side; }

protected:
    // Vertex stage of the canvas and charcoal variants (texture strength).
    static juce::String vertexShaderWithStrength (bool passSpritePosition);
    static juce::String plainVertexShader();
    // The shared head of every sprite fragment text: varyings, atlas, and the
    // grey-scale colour of a stamp (before any paper or spill factor).
    static juce::String fragmentHead (bool withStrength, bool withSpritePosition);

    void uploadCanvasTexture();
    void freeFramebuffers();

    const SxImageAlphaByte* canvasTexture = nullptr;
    float canvasScale = 1.0f;
    uint32_t canvasTextureObject = 0;

    std::array<uint32_t, 4> framebuffers {};
    std::array<uint32_t, 4> framebufferTextures {};
    std::vector<Quadrant> quadrants; // as made by the first pass
    int framebufferTargetWidth = 0, framebufferTargetHeight = 0;

    // Whether a large target drawn in one pass may go a quarter at a time
    // (each quarter drawn and read back before the next): only a renderer
    // whose fragments read gl_FragCoord through the pixel constants.
    virtual bool drawsInQuarters() const noexcept { return false; }
    // Past this side a one-pass target is drawn in quarters.
    int quarterDrawingSide = 2048;
    // The quarter being drawn; the whole target when none is.
    std::optional<Quadrant> quarterInProgress;
    // Each stamp is drawn over the part of its quad that can show ink. Every
    // fragment shader here makes a fragment clear where the atlas is, and a
    // clear fragment's blend leaves the pixel as it was.
    bool drawsInkOnly = true;
    bool nearestWhenSmaller = false;
    // Another quarter of the same render follows: the atlas stays up, and
    // a framebuffer of the next quarter's size is cleared rather than made
    // anew (each new one costs the driver an allocation as large as the quarter).
    bool anotherQuarterFollows = false;

private:
    // A draw that throws leaves the shared context as a finished one does:
    // the filters that use it next would otherwise blend into their targets.
    void abandonDraw() noexcept;
    // The framebuffers, the atlas and what the stamps read, as a last pass frees them.
    void freeDrawResources();

    struct AbandonOnThrow
    {
        explicit AbandonOnThrow (SpriteRendererVBOTextured& r) noexcept : renderer (r) {}
        ~AbandonOnThrow()  { if (std::uncaught_exceptions() > pending) renderer.abandonDraw(); }

        SpriteRendererVBOTextured& renderer;
        const int pending = std::uncaught_exceptions();
    };

    void drawBatches (const SpriteList& sprites, int start, int end, const SxImageRgbaBytes& target, bool split,
                      bool greyScale);
};
