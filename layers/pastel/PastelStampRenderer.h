#pragma once

#include "gpu/SpriteRendererCharcoal.h"

// The charcoal renderer with the two factors that depend on the pixel alone
// (the paper depth and the colour source's brightness) worked out once per
// pixel into a float texture, instead of at every stamp fragment over it:
// the pastel grid covers each pixel about sixteen times. The factors are the
// charcoal shader's own values, so the picture is the same. They cost eight
// bytes a pixel, more than the picture itself, so a target larger than
// maxFactorPixels (a full-size render) is drawn the charcoal way.
class PastelStampRenderer : public SpriteRendererCharcoal
{
public:
    PastelStampRenderer (const SpriteSheet* sheet, const SxImageAlphaByte* canvasTexture,
                         const float canvasOffset[2], const SxImageRgbaBytes* sourceImage,
                         float canvasScale, float spill);
    ~PastelStampRenderer() override;

    void renderSprites (SxImageRgbaBytes& target, const SpriteList& sprites, bool greyScale,
                        const SxImageRgbaBytes* background, bool firstPass,
                        float startFraction, float endFraction, bool finalPass) override;

    juce::String getFragmentShaderSource() const override;

    void bindExtraTextures (const SxImageRgbaBytes& target, bool firstPass, bool split) override;
    void releaseExtraTextures (bool finalPass) override;
    void bindQuadrantTextures (const SxImageRgbaBytes& target, int quadrant, bool split) override;

    // The fragment text of the pass that writes the factors (red: paper
    // depth, green: brightness), for the factors this renderer has.
    juce::String getFactorPassFragmentSource() const;

    static constexpr int64_t maxFactorPixels = (int64_t) 1 << 22;

private:
    bool usesFactors() const noexcept { return factorsWanted && (canvasTexture != nullptr || sourceImage != nullptr); }
    void makeFactorTextures (bool split);
    void deleteFactorTextures();
    void bindFactorTexture (int quadrant);

    std::array<uint32_t, 4> factorTextures {};
    bool factorsWanted = true;
};
