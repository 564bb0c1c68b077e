#pragma once

#include "GPUImageFilter.h"

// A one-pass filter whose shader steps by whole texels: "texelWidth" and
// "texelHeight" follow the input size.
class GPUImageTextureSamplingFilter : public GPUImageFilter
{
public:
    void initWithShaders (const juce::String& vertexText, const juce::String& fragmentText) override;
    void setupForSize (GPUImageSize size) override;

    int texelWidthUniform = -1, texelHeightUniform = -1;
    float texelWidth = 0.0f, texelHeight = 0.0f;
};
