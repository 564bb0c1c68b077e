#pragma once

#include "GPUImageFilterGroup.h"

// A Gaussian-like blur built from box blurs chosen by the radius. Attach
// targets after setup: each setup builds the chain afresh.
class GPUImageGaussianBlur : public GPUImageFilterGroup
{
public:
    virtual void setup (int passes, float radius);
    virtual void buildChain (int passes, float radius);

    float blurRadius = 0.0f; // half the radius given
};
