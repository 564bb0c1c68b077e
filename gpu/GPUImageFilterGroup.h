#pragma once

#include "GPUImageFilter.h"

// A sub-chain used as one node. The group owns its member filters; its
// targets live on the terminal filter.
class GPUImageFilterGroup : public GPUImageOutput
{
public:
    ~GPUImageFilterGroup() override;

    void processNewFrame() override;
    void setInputTexture (uint32_t texture, int index) override;
    int getNextAvailableTextureIndex() override;
    void setInputSize (GPUImageSize size, int index) override;
    void releaseGpuResources() override;
    void addTarget (GPUImageInput* target) override;
    void addTargetAtIndex (GPUImageInput* target, int index) override;
    void removeTarget (GPUImageInput* target) override;
    void removeAllTargets() override;
    uint8_t* readPixels (int& rowLength) override;
    void releasePixels() override;
    void readPixelsIntoImage (SxImageRgbaBytes& image) override;

    // Releases and destroys every member; how a group is cleared before it is built again.
    virtual void deleteAllFilters();

    // Takes ownership.
    void addFilter (GPUImageFilter* filter);

    std::vector<GPUImageFilter*> filters;
    std::vector<GPUImageFilter*> initialFilters;
    GPUImageFilter* terminalFilter = nullptr;
};
