/*
 * Hands composition the borrowed working image and, through the context, a base mask of the same
 * size that this layer owns. The mask is made on the first render, kept between renders and
 * replaced when the image size changes.
 */
#include "layers/stack/StaticImageLayer.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/PlacementGeometry.h"
#include <cmath>

namespace
{
    // A region from a caller that is not a number at all stands for the whole image.
    bool isFinite (const ImageRegion& region) noexcept
    {
        return std::isfinite (region.left) && std::isfinite (region.top)
                && std::isfinite (region.right) && std::isfinite (region.bottom);
    }
}

StaticImageLayer::StaticImageLayer() = default;

StaticImageLayer::~StaticImageLayer()
{
    if (baseMask != nullptr)
        baseMask->release();
}

Layer* StaticImageLayer::createInstance()
{
    return new StaticImageLayer();
}

SxImageRgbaBytes* StaticImageLayer::getRenderedImage (LayerRenderContext& context)
{
    setDirty (false);

    if (image == nullptr || ! image->hasPixels())
        return nullptr;

    bool maskIsNew = false;

    if (baseMask == nullptr || baseMask->width != image->width || baseMask->height != image->height)
    {
        if (baseMask != nullptr)
            baseMask->release();

        baseMask = new SxImageAlphaByte (image->width, image->height);
        maskIsNew = true;

        // A mask without pixels is dropped: composition still gets the image, with a null base
        // mask, and the next render tries again.
        if (! baseMask->hasPixels())
        {
            baseMask->release();
            baseMask = nullptr;
        }
    }

    if (! isFinite (context.region))
        context.region = ImageRegion::none();

    // A 100 by 50 image gives limits of 99 and 49, its last column and row. The clipped region is
    // written back to the context for whoever reads it next.
    clipRegionToBounds (context.region,
                        ImageRegion::of (0.0f, 0.0f, (float) (image->width - 1), (float) (image->height - 1)));

    // A new mask is clear already, and its untouched pages cost no memory.
    if (baseMask != nullptr && ! maskIsNew)
        baseMask->fillRegion (context.region, 0);

    context.baseMask = baseMask;
    return image;
}
