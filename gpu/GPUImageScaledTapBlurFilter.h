#pragma once

#include "GPUImageTwoPassTextureSamplingFilter.h"

// A two-pass blur run "passes" times whose taps lie at a distance scaled by
// one float uniform; the light and the wide box blurs differ only in the
// uniform's name and their shader texts. Never used on its own.
class GPUImageScaledTapBlurFilter : public GPUImageTwoPassTextureSamplingFilter
{
public:
    void renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture) override;

    virtual void setPasses (int count);

    int verticalPassScaleUniform = -1, horizontalPassScaleUniform = -1;
    int passes = 1;

protected:
    explicit GPUImageScaledTapBlurFilter (const char* scaleUniformName) : scaleUniformName (scaleUniformName) {}

    // Both passes run the same texts; the scale starts at 1.
    void initWithText (const juce::String& vertex, const juce::String& fragment);

    // Saved for both programs, sent before every draw.
    void setTapScale (float value);

    const char* const scaleUniformName;
    float tapScale = 1.0f;
};
