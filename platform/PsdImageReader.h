#pragma once

#include "ImageFileReader.h"

// Photoshop files: the flattened composite Photoshop stores after the
// layers, 8-bit grey or RGB with or without alpha, raw or run-length
// encoded, and the resolution from its image resources. Layers are not read.
class PsdImageReader : public ImageFileReader
{
public:
    juce::String getFormatName() const override { return "PSD"; }
    bool matchesSignature (const uint8_t* data, size_t size) const override;
    DecodedPicture decode (const uint8_t* data, size_t size, const PictureLimits& limits) const override;
};
