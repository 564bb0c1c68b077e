#pragma once

#include "GPUImageScaledTapBlurFilter.h"

// A light three-tap blur at +-"blurSize" texels, 0.2 / 0.4 / 0.4, all four
// channels alike; the Gaussian blur's choice for small radii.
class GPUImageFractionalBoxBlurFilter : public GPUImageScaledTapBlurFilter
{
public:
    GPUImageFractionalBoxBlurFilter() : GPUImageScaledTapBlurFilter ("blurSize") {}

    void initialize() override;

    void setBlurSize (float value) { setTapScale (value); }
    float blurSize() const { return tapScale; }

    static juce::String vertexText();
    static juce::String fragmentText();
};
