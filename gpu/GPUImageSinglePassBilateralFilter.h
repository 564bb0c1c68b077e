#pragma once

#include "GPUImageFilter.h"

// Edge-preserving smoothing over a 26 x 26 window, run `passes` times
// between two framebuffers. Its program is its own, never cached. A smaller
// window (windowTaps, set before initialize) keeps the same falloff over its
// reach, for callers that smooth a reduced copy of a picture.
class GPUImageSinglePassBilateralFilter : public GPUImageFilter
{
public:
    void initialize() override;
    void setupForSize (GPUImageSize size) override;
    void createFramebuffer (GPUImageSize size) override;
    void destroyFramebuffer() override;
    void deleteOutputTexture() override;
    void renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture) override;
    void bindOutputFramebuffer() override;
    uint8_t* readPixels (int& rowLength) override;
    void readPixelsIntoImage (SxImageRgbaBytes& image) override;
    void releaseGpuResources() override;

    void setRadius (float value);
    void setBlurMultiply (float value);
    // Sends 0.09 x value + 0.005 as "range_sigma".
    void setRangeSigma (float value);

    static juce::String vertexText();
    static juce::String fragmentText();
    // The taps of a window side; its spatial sigma is 18 x taps / 26.
    static juce::String fragmentTextForWindow (int windowTaps);

    static constexpr int fullWindowTaps = 26;

    int texelWidthUniform = -1, texelHeightUniform = -1;
    float texelWidth = 0.0f, texelHeight = 0.0f;
    int radiusUniform = -1, rangeSigmaUniform = -1, blurMultiplyUniform = -1;
    float radius = 5.0f, rangeSigma = 0.0f, blurMultiply = 1.0f;
    uint32_t secondTexture = 0, secondFramebuffer = 0;
    int currentPass = 0;
    int passes = 1;
    int windowTaps = fullWindowTaps;

private:
    void finishPasses();
    void sendFloat (int location, float value);
};
