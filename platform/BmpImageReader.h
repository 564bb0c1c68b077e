#pragma once

#include "ImageFileReader.h"

// Windows bitmaps: 1, 4 and 8 bits through a palette (8 and 4 bits also
// run-length encoded), 24 bits, and 32 bits plain or with bit-field masks,
// bottom-up or top-down.
class BmpImageReader : public ImageFileReader
{
public:
    juce::String getFormatName() const override { return "BMP"; }
    bool matchesSignature (const uint8_t* data, size_t size) const override;
    DecodedPicture decode (const uint8_t* data, size_t size, const PictureLimits& limits) const override;
};
