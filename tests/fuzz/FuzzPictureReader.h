#pragma once

// One check for every picture reader: decode under small limits (a fuzzer's
// memory cap is far below a photo's), check what came out, write it with the
// writer of its format and read that back; decode it as a thumbnail too, and
// read its metadata.
#include "platform/ImageFileReader.h"
#include "platform/ImageFileWriter.h"
#include "platform/JpegImageReader.h"
#include "platform/PictureMetadata.h"
#include "platform/PngImageReader.h"
#include <cstring>

inline void checkThumbnailAndMetadata (const ImageFileReader& reader, const uint8_t* data, size_t size)
{
    const auto limits = PictureLimits::forThumbnail();
    const auto thumbnail = reader.decode (data, size, limits);

    if (thumbnail.isValid() == thumbnail.error.isNotEmpty())
        __builtin_trap();

    if (thumbnail.isValid() && (thumbnail.image->width > limits.maxSide || thumbnail.image->height > limits.maxSide
                                 || (juce::int64) thumbnail.image->width * thumbnail.image->height * 8 > limits.maxDecodeBytes))
        __builtin_trap();

    const auto metadata = PictureMetadata::read (data, size);

    if (metadata.orientation < 1 || metadata.orientation > 8)
        __builtin_trap();
}

inline void checkPictureReader (const ImageFileReader& reader, const uint8_t* data, size_t size, const char* writtenName)
{
    checkThumbnailAndMetadata (reader, data, size);

    PictureLimits limits;
    limits.maxPixels = 4000000;
    limits.maxDecodeBytes = 256 << 20;

    const auto picture = reader.decode (data, size, limits);

    if (picture.isValid() == picture.error.isNotEmpty())
        __builtin_trap();

    if (! picture.isValid())
        return;

    const auto& image = *picture.image;

    if (! image.hasPixels() || image.width > limits.maxSide || image.height > limits.maxSide
         || (juce::int64) image.width * image.height > limits.maxPixels
         || ! (picture.dotsPerInchX > 0.0) || ! (picture.dotsPerInchY > 0.0))
        __builtin_trap();

    juce::MemoryOutputStream written;
    const auto* writer = ImageFileWriter::findWriterFor (juce::File ("/" + juce::String (writtenName)));

    if (writer == nullptr || writer->write (image, written, {}).isNotEmpty())
        __builtin_trap();

    const auto back = ImageFileReader::readPicture (written.getData(), written.getDataSize(), limits);

    if (! back.isValid() || back.image->width != image.width || back.image->height != image.height)
        __builtin_trap();

    // PNG is lossless: every byte comes back.
    if (back.formatName == "PNG" && std::memcmp (back.image->pixels, image.pixels, image.getNumBytes()) != 0)
        __builtin_trap();
}
