#pragma once

#include "foundation/ImageRegion.h"
#include "foundation/PackedColor.h"
#include <optional>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// What composition hands each layer before asking it for its image. The
// images are borrowed for the length of one composition.
struct LayerRenderContext
{
    float renderScale = 1.0f;
    SxImageRgbaBytes* inputImage = nullptr;     // composed from the layers below
    SxImageRgbaBytes* baseImage = nullptr;      // the base layer's output
    SxImageAlphaByte* baseMask = nullptr;       // supplied by the base layer
    bool releaseBuffers = false;                // full-size render
    bool interactive = false;
    bool preview = false;                       // preset thumbnail
    bool inputIsClear = false;                  // every byte of the input is 0
    // With a clear input, the one colour of the paper laid under the
    // picture afterwards, when it has one.
    std::optional<PackedColor> paperTone;
    ImageRegion region = ImageRegion::none();
};
