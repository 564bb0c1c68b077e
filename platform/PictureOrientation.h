#pragma once

#include "foundation/SxImageRgbaBytes.h"

// Turns a picture stored in one of EXIF's eight orientations upright.
class PictureOrientation
{
public:
    // The upright picture; orientation 1 (or an unknown value) gives the
    // picture itself. Null when the turned copy cannot be allocated.
    static SxOwned<SxImageRgbaBytes> makeUpright (SxOwned<SxImageRgbaBytes> picture, int orientation);

    // Orientations 5 to 8 turn the picture a quarter, so its sides swap.
    static bool swapsSides (int orientation) noexcept { return orientation >= 5 && orientation <= 8; }
};
