#pragma once

#include "ImageFileWriter.h"

// JPEG through libjpeg-turbo, flattened onto white, with the resolution in
// its JFIF header.
class JpegImageWriter : public ImageFileWriter
{
public:
    juce::String getFormatName() const override    { return "JPEG"; }
    juce::String getFileExtensions() const override { return "jpg;jpeg"; }
    juce::String write (const SxImageRgbaBytes& picture, juce::OutputStream& stream,
                        const PictureWriteOptions& options) const override;
};
