#pragma once

#include "foundation/ImageRegion.h"

class SxTool;

// What the layers ask of the application around them: the working size that
// drawing layers fit their colour source into, the layer limit, immediate
// renders of a region and the pan tool. The main component answers them and
// is registered when it is installed; without one, a drawing layer makes no
// working-size copy, stacks have no limit and nothing renders at once.
class LayerServices
{
public:
    virtual ~LayerServices() = default;

    virtual ImageRegion getWorkingImageBounds() const   { return ImageRegion::of (0, 0, 1024, 1024); }
    // -1: no limit.
    virtual int getMaximumLayerCount() const            { return -1; }
    // The show-progress flag of the render that follows restoring a stack.
    virtual bool showsProgressAfterStackRestore() const { return true; }
    // Renders the region of the working image on the calling thread and shows it.
    virtual void renderArea (const ImageRegion& region, bool interactive) {}
    virtual SxTool* getPanTool() const                  { return nullptr; }
};

// The registered services, or null.
LayerServices* getLayerServices();
// The caller keeps the object alive while it is registered; null removes it.
void setLayerServices (LayerServices* services);
