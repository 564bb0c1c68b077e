#pragma once

#include "GPUImageTwoPassTextureSamplingFilter.h"

// What the wide box blurs share: a spread that scales their taps and a
// repeat count. Never used on its own.
class GPUImageBox4BlurFilter : public GPUImageTwoPassTextureSamplingFilter
{
public:
    void renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture) override;

    // Saved for both programs, sent before every draw.
    virtual void setBlurSpread (float value);
    virtual void setPasses (int count);

    int verticalPassSpreadUniform = -1, horizontalPassSpreadUniform = -1;
    float blurSpread = 1.0f;
    int passes = 1;

protected:
    GPUImageBox4BlurFilter() = default;
    void initWithText (const juce::String& vertex, const juce::String& fragment);
};
