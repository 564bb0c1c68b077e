#pragma once

#include "GPUImageTwoPassTextureSamplingFilter.h"

// A light three-tap blur at +-"blurSize" texels, 0.2 / 0.4 / 0.4, all four
// channels alike; the Gaussian blur's choice for small radii.
class GPUImageFractionalBoxBlurFilter : public GPUImageTwoPassTextureSamplingFilter
{
public:
    void initialize() override;
    void renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture) override;

    virtual void setBlurSize (float value);
    virtual void setPasses (int count);

    static juce::String vertexText();
    static juce::String fragmentText();

    int verticalPassSizeUniform = -1, horizontalPassSizeUniform = -1;
    float blurSize = 1.0f;
    int passes = 1;
};
