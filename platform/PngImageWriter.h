#pragma once

#include "ImageFileWriter.h"

// PNG with straight alpha (or colour alone, as the options ask) and the
// resolution in pHYs. The rows are deflated in pieces on every processor
// (as pigz does), joined into the one zlib stream any reader expects.
class PngImageWriter : public ImageFileWriter
{
public:
    static constexpr size_t defaultPieceBytes = (size_t) 1 << 20;

    // As write(), with pieces of about pieceBytes of filtered rows (at least a row).
    static juce::String writeInPieces (const SxImageRgbaBytes& picture, juce::OutputStream& stream,
                                       const PictureWriteOptions& options, size_t pieceBytes);

    juce::String getFormatName() const override    { return "PNG"; }
    juce::String getFileExtensions() const override { return "png"; }
    juce::String write (const SxImageRgbaBytes& picture, juce::OutputStream& stream,
                        const PictureWriteOptions& options) const override;
};
