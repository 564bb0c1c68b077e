#pragma once

#include "layers/stack/Layer.h"

class SxImageAlphaByte;

// The bottom layer of every stack: hands composition its owner's working
// image unchanged and supplies the 8-bit base mask that the layers above find
// in their render context. Never registered, never stored in a dictionary.
class StaticImageLayer : public Layer
{
public:
    StaticImageLayer();
    ~StaticImageLayer() override;

    Layer* createInstance() override;
    SxImageRgbaBytes* getRenderedImage (LayerRenderContext& context) override;

    // Not owned. The owner replaces the layer, not only the image, when the
    // working image changes, and holds the manager's stack-change lock meanwhile.
    void setImage (SxImageRgbaBytes* newImage) noexcept  { image = newImage; }
    SxImageRgbaBytes* getImage() const noexcept          { return image; }
    SxImageAlphaByte* getBaseMask() const noexcept       { return baseMask; }

private:
    SxImageRgbaBytes* image = nullptr;
    SxImageAlphaByte* baseMask = nullptr;
};
