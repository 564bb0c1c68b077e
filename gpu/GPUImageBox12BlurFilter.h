#pragma once

#include "GPUImageBox4BlurFilter.h"

// One pass averages 25 texels (taps at 1.5 ... 11.5 texels on each side).
// Its vertex text declares "blurSpread" without using it.
class GPUImageBox12BlurFilter : public GPUImageBox4BlurFilter
{
public:
    void initialize() override;

    static juce::String vertexText();
    static juce::String fragmentText();
};
