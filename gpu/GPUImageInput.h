#pragma once

#include <cstdint>

// A size in pixels as the filter graph passes it along.
struct GPUImageSize
{
    float width = 0.0f, height = 0.0f;

    bool operator== (const GPUImageSize& o) const noexcept { return width == o.width && height == o.height; }
    bool operator!= (const GPUImageSize& o) const noexcept { return ! operator== (o); }
    bool isEmpty() const noexcept { return width == 0.0f || height == 0.0f; }
};

// What can receive a texture in the filter graph. Every operation runs on the
// thread that holds glLock.
class GPUImageInput
{
public:
    virtual ~GPUImageInput() = default;

    // The source has drawn into this node's input texture: run.
    virtual void processNewFrame() = 0;
    virtual void setInputTexture (uint32_t texture, int index) = 0;
    // The index under which a new source attaches.
    virtual int getNextAvailableTextureIndex() = 0;
    virtual void setInputSize (GPUImageSize size, int index) = 0;
};
