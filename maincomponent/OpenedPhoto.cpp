/*
 * Keeps the opened photo's file, resolution, EXIF and opacity together, and hands the parts a
 * saved picture needs to the write options.
 */
#include "OpenedPhoto.h"
#include "platform/ImageFileReader.h"

void OpenedPhoto::take (const juce::File& photoFile, const DecodedPicture& picture)
{
    // Each axis falls back by itself: 300 by 0 becomes 300 by 72.
    take (photoFile,
          { picture.dotsPerInchX > 0.0 ? (float) picture.dotsPerInchX : 72.0f,
            picture.dotsPerInchY > 0.0 ? (float) picture.dotsPerInchY : 72.0f },
          picture.exif);
    // Must follow the other take, which resets the flag to false.
    opaque = picture.opaque;
}

void OpenedPhoto::take (const juce::File& photoFile, juce::Point<float> photoResolution, const juce::MemoryBlock& photoExif)
{
    file = photoFile;
    resolution = photoResolution;
    exif = photoExif;
    opaque = false;
}

void OpenedPhoto::fillWriteOptions (PictureWriteOptions& options) const
{
    // Only the horizontal value is passed on.
    options.dotsPerInch = resolution.x > 0.0f ? resolution.x : 72.0f;
    options.exif = exif;
}
