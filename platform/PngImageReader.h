#pragma once

#include "ImageFileReader.h"

// PNG through libpng: every colour type and depth arrives as 8-bit alpha-first
// colour with straight alpha. A file whose data is cut short or damaged is
// refused: libpng cannot say which rows it finished.
class PngImageReader : public ImageFileReader
{
public:
    juce::String getFormatName() const override { return "PNG"; }
    bool matchesSignature (const uint8_t* data, size_t size) const override;
    DecodedPicture decode (const uint8_t* data, size_t size, const PictureLimits& limits) const override;

    // Ancillary chunks (text, colour profiles) are skipped past this size.
    static constexpr size_t maxChunkBytes = 8 * 1024 * 1024;
};
