#pragma once

#include "ImageFileWriter.h"

// TIFF through libtiff: 8-bit RGB with its alpha, LZW with the horizontal
// predictor, the resolution in pixels per inch.
class TiffImageWriter : public ImageFileWriter
{
public:
    juce::String getFormatName() const override { return "TIFF"; }
    juce::String getFileExtensions() const override { return "tif;tiff"; }
    juce::String write (const SxImageRgbaBytes& picture, juce::OutputStream& stream,
                        const PictureWriteOptions& options) const override;
};
