#pragma once

#include "GPUImageTwoPassFilter.h"

// Two passes stepping by whole texels: the first runs vertically
// ("texelHeightOffset" = 1 / height), the second horizontally.
class GPUImageTwoPassTextureSamplingFilter : public GPUImageTwoPassFilter
{
public:
    using GPUImageTwoPassFilter::initWithShaders;
    void initWithShaders (const juce::String& firstVertex, const juce::String& firstFragment,
                          const juce::String& secondVertex, const juce::String& secondFragment) override;
    void setupForSize (GPUImageSize size) override;

    int verticalPassTexelWidthOffsetUniform = -1, verticalPassTexelHeightOffsetUniform = -1;
    int horizontalPassTexelWidthOffsetUniform = -1, horizontalPassTexelHeightOffsetUniform = -1;
};
