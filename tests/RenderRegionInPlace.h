#pragma once

// What the main component does in renderArea, for tests and benchmarks:
// compose the stack over the region and copy it into the shown picture in
// place, then hand the region to the document view.
#include "document/GenericAppDocument.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/SxImageRgbaBytes.h"
#include "layers/stack/LayerManager.h"

inline void renderRegionInPlace (LayerManager& layers, SxImageRgbaBytes& shown, GenericAppDocument& view,
                                 const ImageRegion& region, bool interactive)
{
    auto area = region;
    clipRegionToBounds (area, ImageRegion::of (0, 0, (float) shown.width - 1, (float) shown.height - 1));

    if (auto* composed = layers.composeLayers (&area, interactive, false))
        if (composed->width == shown.width && composed->height == shown.height)
            shown.copyRegion (*composed, area, { area.left, area.top });

    view.updateImageRegion (region);
}
