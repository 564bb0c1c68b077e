#pragma once

#include "GPUImageTextureSamplingFilter.h"

// Turns smoothed tensors into the stroke-direction map that
// SxImageRgbaBytes::getStrokeDirection reads (see TensorShaderTexts.h).
class GPUImageGetTensorsAngle : public GPUImageTextureSamplingFilter
{
public:
    void initialize() override;
};
