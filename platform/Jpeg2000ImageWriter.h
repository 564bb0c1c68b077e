#pragma once

#include "ImageFileWriter.h"

// JP2 through OpenJPEG, RGB with its alpha. Quality 1 keeps every pixel
// (the reversible wavelet); below it the loss grows as the quality falls.
class Jpeg2000ImageWriter : public ImageFileWriter
{
public:
    juce::String getFormatName() const override { return "JPEG 2000"; }
    juce::String getFileExtensions() const override { return "jp2"; }
    juce::String write (const SxImageRgbaBytes& picture, juce::OutputStream& stream,
                        const PictureWriteOptions& options) const override;
};
