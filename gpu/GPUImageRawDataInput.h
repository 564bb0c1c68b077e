#pragma once

#include "GPUImageOutput.h"

// The source node: uploads image bytes (as they lie, read as RGBA) into its
// output texture and runs its targets on them.
class GPUImageRawDataInput : public GPUImageOutput
{
public:
    void releaseGpuResources() override;

    virtual void uploadBytes (const uint8_t* bytes, GPUImageSize newSize);
    // Runs every target in order: the whole chain renders before this returns.
    void processData();

    GPUImageSize size;
};
