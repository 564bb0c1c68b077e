#pragma once

#include "GPUImageTwoPassTextureSamplingFilter.h"

// A box blur whose texts are generated from its radius (the Gaussian blur's
// choice for medium radii). Its program is its own, never cached.
class GPUImageBoxBlur : public GPUImageTwoPassTextureSamplingFilter
{
public:
    void renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture) override;

    // Generates both texts for the radius and spread and builds both programs.
    virtual void configure (int passCount, float radius, float spread);
    virtual juce::String vertexShaderText();
    virtual juce::String fragmentShaderText();

    // "%f" in the C locale, whatever the process's locale is.
    static juce::String formatFixed (double value);

    float blurRadius = 0.0f;
    float blurSpread = 1.0f;
    int passes = 1;
};
