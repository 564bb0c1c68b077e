#pragma once

#include "GPUImageBox4BlurFilter.h"

// One pass averages 17 texels (taps between texel pairs at 1.5, 3.5, 5.5 and
// 7.5 texels times "blurSpread" on each side).
class GPUImageBox8BlurFilter : public GPUImageBox4BlurFilter
{
public:
    void initialize() override;

    static juce::String vertexText();
    static juce::String fragmentText();
};
