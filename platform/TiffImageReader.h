#pragma once

#include "ImageFileReader.h"

// TIFF through libtiff: the first picture of the file, in any layout
// libtiff's RGBA interface reads (strips or tiles, 1 to 16 bits, palette,
// grey, RGB, CMYK, YCbCr), with its resolution tags. The rows arrive as
// stored, with the orientation tag for readPicture to apply.
class TiffImageReader : public ImageFileReader
{
public:
    juce::String getFormatName() const override { return "TIFF"; }
    bool matchesSignature (const uint8_t* data, size_t size) const override;
    DecodedPicture decode (const uint8_t* data, size_t size, const PictureLimits& limits) const override;
};
