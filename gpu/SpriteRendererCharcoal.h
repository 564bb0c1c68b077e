#pragma once

#include "SpriteRendererVBOTextured.h"

// The renderer of the chalk-family media: paper breaks the stamps up by their
// texture strength, and a stamp fades where its brightness (option 0) strays
// from the colour source's brightness under it, by the spill factor. What the
// paper and the source give at a pixel is laid out once per render (the pixel
// constants) for every stamp over that pixel to read: where the driver lets
// a fragment read its framebuffer, through a second colour attachment (each
// fragment loads its own pixel with the blend's reads, far cheaper in a
// software rasteriser than a texture lookup), else through a texture.
class SpriteRendererCharcoal : public SpriteRendererVBOTextured
{
public:
    SpriteRendererCharcoal (const SpriteSheet* sheet, const SxImageAlphaByte* canvasTexture,
                            const float canvasOffset[2], const SxImageRgbaBytes* sourceImage,
                            float canvasScale, float spill);
    ~SpriteRendererCharcoal() override;

    juce::String getVertexShaderSource() const override;
    juce::String getFragmentShaderSource() const override;

    void bindExtraTextures (const SxImageRgbaBytes& target, bool firstPass, bool split) override;
    void releaseExtraTextures (bool finalPass) override;
    void bindQuadrantTextures (const SxImageRgbaBytes& target, int quadrant, bool split) override;

    // How far a stamp reaches into the paper's highest tooth, 0..1: the paper
    // breaks a stamp up by 1 - grain, so the tops of the tooth stay bare
    // under every stamp and every layer of stamps; a medium that fills the
    // tooth as it is worked lifts that floor to toothFill, and heavy or
    // repeated stamps then cover the tops. 0 keeps the paper as it is.
    void setToothFill (float fill) noexcept;

    // Wax: how much of the paper a lightly pressed stamp skips, 0..1. The
    // grain then decides crisply where wax lies: a stamp covers the share of
    // the paper that its texture strength (the pressure) reaches, always the
    // same tops whatever lies over them, and leaves a thin film on the rest;
    // firmer stamps reach further down. 0 breaks stamps up by the grain as above.
    void setWaxSkip (float skip) noexcept;

    // Tests compare the two ways of reading the constants.
    void setReadsConstantsThroughTexture (bool throughTexture) noexcept { constantsThroughTexture = throughTexture; }

    // Whether the GPU context lets a fragment read the framebuffer; asked once.
    static bool framebufferFetchAvailable();

protected:
    bool drawsInQuarters() const noexcept override { return true; }

    float canvasOffset[2] = { 0.0f, 0.0f };
    const SxImageRgbaBytes* sourceImage = nullptr;
    float spill = 0.0f;
    float toothFill = 0.0f;
    float waxSkip = 0.0f;

    // One texture a quadrant, of its size: the source's filtered R, G, B
    // under each pixel and the paper grain's byte there (in alpha).
    std::array<uint32_t, 4> pixelConstantTextures {};
    std::array<Quadrant, 4> constantSizes {};
    bool constantsFilled = false;
    bool constantsThroughTexture = false;
    bool constantsAttached = false;

private:
    bool readsPixelConstants() const noexcept;
    bool readsConstantsFromFramebuffer() const;
    void attachPixelConstants();
    void detachPixelConstants();
    void makePixelConstants (const SxImageRgbaBytes& target, bool split);
    void freePixelConstants();
};
