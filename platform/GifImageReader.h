#pragma once

#include "ImageFileReader.h"

// GIF: the first frame, with its transparent colour; interlaced or not.
// Our own LZW decoder (JUCE's reads past its palette on broken files).
// A frame cut short is decoded as far as its data goes, the rest transparent;
// one whose data could not hold it even at LZW's best is refused.
class GifImageReader : public ImageFileReader
{
public:
    juce::String getFormatName() const override { return "GIF"; }
    bool matchesSignature (const uint8_t* data, size_t size) const override;
    DecodedPicture decode (const uint8_t* data, size_t size, const PictureLimits& limits) const override;
};
