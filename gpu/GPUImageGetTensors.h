#pragma once

#include "GPUImageTextureSamplingFilter.h"

// Per pixel the structure tensor of the (blurred) picture, encoded for
// GPUImageBlurTensors (see TensorShaderTexts.h).
class GPUImageGetTensors : public GPUImageTextureSamplingFilter
{
public:
    void initialize() override;
};
