#pragma once

struct ImageRegion;

// A layer manager's host: the main component, or the preset-thumbnail renderer.
class LayerManagerCallback
{
public:
    virtual ~LayerManagerCallback() = default;

    // Render the stack again over the region, or the whole image when null.
    virtual void renderRequested (bool showProgress, const ImageRegion* region) {}
    // Scale of the working image, for stroke sizes.
    virtual float getRenderScale() { return 1.0f; }
    virtual void selectionChanged() {}
    // A full-size render has drawn every layer and reads only their pictures
    // from here on: a host that renders once may let the base image go now
    // rather than hold it beside the finished picture.
    virtual void dropBaseImage() {}
};
