#pragma once

#include "ImageFileReader.h"

// JPEG through libjpeg-turbo: greyscale, YCbCr, RGB, CMYK and YCCK (Adobe's
// inverted CMYK too) arrive as opaque colour. A file cut short is decoded as
// far as its data goes (the rest grey, as libjpeg fills it).
class JpegImageReader : public ImageFileReader
{
public:
    juce::String getFormatName() const override { return "JPEG"; }
    bool matchesSignature (const uint8_t* data, size_t size) const override;
    DecodedPicture decode (const uint8_t* data, size_t size, const PictureLimits& limits) const override;

    // A progressive file may hold any number of scans, each a pass over the
    // whole picture; real encoders write about ten.
    static constexpr int maxScans = 500;
};
