#pragma once

#include "GPUImageTwoPassTextureSamplingFilter.h"

// Smooths the tensor field, vertically then horizontally, `passes` times,
// keeping its encoding.
class GPUImageBlurTensors : public GPUImageTwoPassTextureSamplingFilter
{
public:
    void initialize() override;
    void renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture) override;

    // Sent to both programs at once.
    virtual void setBlurSpread (float value);
    virtual void setPasses (int count);

    int verticalPassSpreadUniform = -1, horizontalPassSpreadUniform = -1;
    float blurSpread = 1.0f;
    int passes = 1;
};
