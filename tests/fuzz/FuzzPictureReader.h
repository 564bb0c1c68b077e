#pragma once

// One check for every picture reader: decode under small limits (a fuzzer's
// memory cap is far below a photo's), check what came out, write it with the
// writer of its format and read that back.
#include "platform/ImageFileReader.h"
#include "platform/ImageFileWriter.h"
#include "platform/JpegImageReader.h"
#include "platform/PngImageReader.h"
#include <cstring>

inline void checkPictureReader (const ImageFileReader& reader, const uint8_t* data, size_t size, const char* writtenName)
{
    PictureLimits limits;
    limits.maxPixels = 4000000;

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
