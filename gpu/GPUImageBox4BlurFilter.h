#pragma once

#include "GPUImageScaledTapBlurFilter.h"

// What the wide box blurs share: a spread that scales their taps and a
// repeat count. Never used on its own.
class GPUImageBox4BlurFilter : public GPUImageScaledTapBlurFilter
{
public:
    void setBlurSpread (float value) { setTapScale (value); }
    float blurSpread() const { return tapScale; }

protected:
    GPUImageBox4BlurFilter() : GPUImageScaledTapBlurFilter ("blurSpread") {}
};
