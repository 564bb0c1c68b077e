#pragma once

#include "ImageFileReader.h"

// Camera raw files (NEF, CR2, DNG, ARW, ORF, RW2, RAF, ...) developed by
// LibRaw with the camera's white balance, turned upright as the camera
// recorded it. Raw files built on TIFF are told from plain TIFFs by the
// tags cameras write into their first directory.
class RawImageReader : public ImageFileReader
{
public:
    juce::String getFormatName() const override { return "Raw"; }
    bool matchesSignature (const uint8_t* data, size_t size) const override;
    DecodedPicture decode (const uint8_t* data, size_t size, const PictureLimits& limits) const override;
};
