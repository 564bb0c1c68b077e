#pragma once

#include <juce_graphics/juce_graphics.h>

class SxImageRgbaBytes;

// Shows an SxImageRgbaBytes to JUCE as ARGB pixel data through a premultiplied
// copy: drawing into the JUCE image never reaches the source buffer.
class ImageRGBAPixelData : public juce::ImagePixelData
{
public:
    explicit ImageRGBAPixelData (const SxImageRgbaBytes& source);

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData (juce::Image::BitmapData&, int x, int y, juce::Image::BitmapData::ReadWriteMode) override;

    const int pixelStride = 4;
    const int lineStride;

private:
    ImageRGBAPixelData (const ImageRGBAPixelData& other);

    juce::HeapBlock<uint8_t> copy;
};
