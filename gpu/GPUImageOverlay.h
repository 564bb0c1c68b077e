#pragma once

#include "GPUImageComposite.h"

// Blends a second image over the input with the overlay blend mode, scaled by
// a strength; the second image is stretched over the input.
class GPUImageOverlay : public GPUImageComposite
{
public:
    void initialize() override;
    void renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture) override;
    void deleteOutputTexture() override;

    virtual void setStrength (float value);
    // Not owned: it must live until the overlay has rendered.
    virtual void setSourceImage (SxImageRgbaBytes* image);

    static juce::String vertexText();
    static juce::String fragmentText();

    int srcImageTextureUniform = -1;
    float strength = 1.0f;
    uint32_t sourceTexture = 0;
    SxImageRgbaBytes* sourceImage = nullptr;
};
