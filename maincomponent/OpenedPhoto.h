#pragma once

#include "platform/ImageFileWriter.h"
#include <juce_graphics/juce_graphics.h>

struct DecodedPicture;

// The photo the workspace was made from: its file, and what a picture saved
// from it carries along.
class OpenedPhoto
{
public:
    // Unknown resolutions count as 72 dots per inch.
    void take (const juce::File& file, const DecodedPicture& picture);
    void take (const juce::File& file, juce::Point<float> resolution, const juce::MemoryBlock& exif);

    const juce::File& getFile() const noexcept           { return file; }
    juce::Point<float> getResolution() const noexcept    { return resolution; }
    const juce::MemoryBlock& getExif() const noexcept    { return exif; }
    // The file held no transparency (DecodedPicture::opaque).
    bool isOpaque() const noexcept                       { return opaque; }

    // A picture drawn from the photo is written at its resolution, with its EXIF.
    void fillWriteOptions (PictureWriteOptions& options) const;

private:
    juce::File file;
    juce::Point<float> resolution { 72.0f, 72.0f };
    juce::MemoryBlock exif;
    bool opaque = false;
};
