#pragma once

#include "ImageFileReader.h"

// GIF: the first frame, decoded by JUCE once the sizes in the file have
// been checked against the limits (JUCE allocates whatever they claim).
class GifImageReader : public ImageFileReader
{
public:
    juce::String getFormatName() const override { return "GIF"; }
    bool matchesSignature (const uint8_t* data, size_t size) const override;
    DecodedPicture decode (const uint8_t* data, size_t size, const PictureLimits& limits) const override;
};
