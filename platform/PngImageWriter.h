#pragma once

#include "ImageFileWriter.h"

// PNG through libpng with straight alpha and the resolution in pHYs.
class PngImageWriter : public ImageFileWriter
{
public:
    juce::String getFormatName() const override    { return "PNG"; }
    juce::String getFileExtensions() const override { return "png"; }
    juce::String write (const SxImageRgbaBytes& picture, juce::OutputStream& stream,
                        const PictureWriteOptions& options) const override;
};
