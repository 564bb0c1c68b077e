#include "ImageFileReader.h"
#include "JpegImageReader.h"
#include "PngImageReader.h"
#include "UntrustedFileInputStream.h"

juce::String PictureLimits::checkSize (juce::int64 width, juce::int64 height) const
{
    if (width <= 0 || height <= 0)
        return "no size stated (" + juce::String (width) + " x " + juce::String (height) + " pixels)";

    if (width <= maxSide && height <= maxSide && width * height <= maxPixels)
        return {};

    const auto megapixels = [] (juce::int64 pixels)
    {
        return juce::String ((double) pixels / 1.0e6, pixels < 10000000 ? 1 : 0) + " megapixels";
    };

    return "too large: " + juce::String (width) + " x " + juce::String (height) + " pixels ("
            + megapixels (width * height) + "); at most " + juce::String (maxSide) + " pixels a side and "
            + megapixels (maxPixels) + " can be opened";
}

const ImageFileReader* ImageFileReader::findReaderFor (const uint8_t* data, size_t size)
{
    static const JpegImageReader jpeg;
    static const PngImageReader png;
    static const ImageFileReader* const readers[] = { &jpeg, &png };

    for (auto* reader : readers)
        if (reader->matchesSignature (data, size))
            return reader;

    return nullptr;
}

DecodedPicture ImageFileReader::readPicture (const void* data, size_t size, const PictureLimits& limits)
{
    const auto* bytes = static_cast<const uint8_t*> (data);

    if (auto* reader = findReaderFor (bytes, size))
    {
        auto picture = reader->decode (bytes, size, limits);
        picture.formatName = reader->getFormatName();
        return picture;
    }

    DecodedPicture picture;
    picture.error = size == 0 ? "an empty file" : "not a picture in a format that can be read (JPEG or PNG)";
    return picture;
}

DecodedPicture ImageFileReader::readPictureFile (const juce::File& file, const PictureLimits& limits)
{
    juce::MemoryBlock block;
    const auto problem = UntrustedFileInputStream::readWhole (file, PictureLimits::photoMaxFileBytes, block);

    if (problem.isNotEmpty())
    {
        DecodedPicture picture;
        picture.error = problem;
        return picture;
    }

    return readPicture (block.getData(), block.getSize(), limits);
}
