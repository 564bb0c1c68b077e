#pragma once

#include "ImageFileReader.h"

// JPEG 2000 (a JP2 file or a bare codestream) through OpenJPEG: grey or
// RGB, with or without alpha, at any precision, scaled to 8 bits.
class Jpeg2000ImageReader : public ImageFileReader
{
public:
    juce::String getFormatName() const override { return "JPEG 2000"; }
    bool matchesSignature (const uint8_t* data, size_t size) const override;
    DecodedPicture decode (const uint8_t* data, size_t size, const PictureLimits& limits) const override;
};
