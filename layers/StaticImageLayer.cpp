/*
 * Gives out a stored image as the layer's result, together with a mask of the same size that is 0
 * inside the context's region. A render clears the dirty flag, makes or reuses the mask, clips the
 * region in place and then writes the mask. The layer keeps the mask between renders and releases
 * it when the image size changes or the layer goes.
 */
#include "StaticImageLayer.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include <cmath>
#include <cstring>

namespace
{
    // The no-region value and the all-zero region stand for the whole bounds.
    void clipRegionToBounds (ImageRegion& region, const ImageRegion& bounds)
    {
        const bool finite = std::isfinite (region.left) && std::isfinite (region.top)
                             && std::isfinite (region.right) && std::isfinite (region.bottom);

        // Casting a NaN or infinite edge to int is undefined, so such a region is replaced before
        // fillRegion can see it.
        if (! finite || region.isNoRegion() || region.isAllZero())
        {
            region = bounds;
            return;
        }

        // Edges are inclusive pixels. For a width of 100 the bounds are 0 to 99, and a region from
        // 150 to 200 collapses onto column 99 instead of becoming empty.
        region.left   = juce::jmin (juce::jmax (region.left, bounds.left), bounds.right);
        region.right  = juce::jmax (juce::jmin (region.right, bounds.right), bounds.left);
        region.top    = juce::jmin (juce::jmax (region.top, bounds.top), bounds.bottom);
        region.bottom = juce::jmax (juce::jmin (region.bottom, bounds.bottom), bounds.top);
    }

    void fillRegion (SxImageAlphaByte& mask, const ImageRegion& region, uint8_t value)
    {
        const int left = (int) region.left, right = (int) region.right;
        const int top = (int) region.top, bottom = (int) region.bottom;

        // A region given with left beyond right is still reversed after clipping, and would make
        // the memset length wrap.
        if (left > right || top > bottom || left < 0 || top < 0 || right >= mask.width || bottom >= mask.height)
            return;

        for (int y = top; y <= bottom; ++y)
            std::memset (mask.getRow (y) + left, value, (size_t) (right - left + 1));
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

    if (baseMask == nullptr || baseMask->width != image->width || baseMask->height != image->height)
    {
        if (baseMask != nullptr)
            baseMask->release();

        baseMask = new SxImageAlphaByte (image->width, image->height);

        // Without memory for the mask the image is still returned, with a null mask in the
        // context.
        if (! baseMask->hasPixels())
        {
            baseMask->release();
            baseMask = nullptr;
        }
    }

    clipRegionToBounds (context.region,
                        ImageRegion::of (0.0f, 0.0f, (float) (image->width - 1), (float) (image->height - 1)));

    if (baseMask != nullptr)
        fillRegion (*baseMask, context.region, 0);

    context.baseMask = baseMask;
    return image;
}
