#pragma once

#include "GPUImageInput.h"
#include <vector>

class SxImageRgbaBytes;

// What produces a texture. Ownership: whoever builds a chain owns its nodes;
// a node does not own its attached targets, but removeTarget destroys the one
// it removes. GL objects are freed only by releaseGpuResources, never by a
// destructor, so an owner releases each node before destroying it.
class GPUImageOutput : public GPUImageInput
{
public:
    ~GPUImageOutput() override = default;

    void processNewFrame() override {}
    void setInputTexture (uint32_t, int) override {}
    int getNextAvailableTextureIndex() override { return 0; }
    void setInputSize (GPUImageSize, int) override {}

    virtual void initialize();
    virtual void releaseGpuResources();
    virtual void createOutputTexture();
    virtual void setTargetInputTexture (GPUImageInput* target, int index);
    virtual void addTarget (GPUImageInput* target);
    virtual void addTargetAtIndex (GPUImageInput* target, int index);
    virtual void removeTarget (GPUImageInput* target);
    virtual void removeAllTargets();
    virtual void deleteOutputTexture();
    // The output as RGBA bytes, rows top to bottom; null when there is none.
    // Must be followed by releasePixels before the next read-back anywhere.
    virtual uint8_t* readPixels (int& rowLength);
    virtual void releasePixels();
    virtual void readPixelsIntoImage (SxImageRgbaBytes& image);
    // For an output its readers sample at texel centres only, which nearest
    // sampling reads alike and cheaper; call after initialize.
    virtual void useNearestSampling();

    std::vector<GPUImageInput*> targets;
    std::vector<int> targetTextureIndices;
    uint32_t outputTexture = 0;
    GPUImageSize inputTextureSize;

protected:
    // A texture with linear filtering, clamped to the edge, made on the unit
    // given; 0 when there is no GPU context.
    static uint32_t makeTexture (int unit);
    static void setNearestSampling (uint32_t texture);
    // Deletes the texture when there is one and a context, and zeroes the name.
    static void deleteTexture (uint32_t& name);
};
