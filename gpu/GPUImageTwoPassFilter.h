#pragma once

#include "GPUImageFilter.h"

// Two shader passes, the second reading the first's result. The second
// pass's texture is the output handed to targets and read back.
class GPUImageTwoPassFilter : public GPUImageFilter
{
public:
    void releaseGpuResources() override;
    void createOutputTexture() override;
    void useNearestSampling() override;
    void setTargetInputTexture (GPUImageInput* target, int index) override;
    void deleteOutputTexture() override;
    void createFramebuffer (GPUImageSize size) override;
    void destroyFramebuffer() override;
    void bindOutputFramebuffer() override;
    void renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture) override;

    using GPUImageFilter::initWithShaders;
    virtual void initWithShaders (const juce::String& firstVertex, const juce::String& firstFragment,
                                  const juce::String& secondVertex, const juce::String& secondFragment);
    // Cache key: "secondProgram" followed by the filter's key.
    virtual GLProgram* getSecondProgram (const juce::String& vertexText, const juce::String& fragmentText);
    virtual bool linkSecondProgram();
    virtual void releaseSecondProgram();
    virtual void setSecondFloatUniform (const juce::String& name, float value);
    virtual void applySecondSavedUniforms();

    uint32_t secondOutputTexture = 0;
    GLProgram* secondProgram = nullptr;
    int secondPositionAttribute = -1, secondTextureCoordinateAttribute = -1;
    int secondInputImageTextureUniform = -1;
    uint32_t secondFramebuffer = 0;
    std::vector<std::pair<juce::String, float>> secondSavedFloatUniforms;

protected:
    // The two-pass render once on the source, then `passes` - 1 more times on
    // its own result; optionally waiting for the GPU after each repetition.
    void renderRepeated (const float* vertices, const float* textureCoords, uint32_t sourceTexture,
                         int passes, bool finishEachRepetition);

    bool secondProgramOwned = false;
};
