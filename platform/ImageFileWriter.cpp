#include "ImageFileWriter.h"
#include "Jpeg2000ImageWriter.h"
#include "JpegImageWriter.h"
#include "PictureMetadata.h"
#include "PngImageWriter.h"
#include "TiffImageWriter.h"
#include "foundation/AtomicFileWriter.h"

namespace
{
    // Beyond the pixels: the chunks or markers around them, and the little
    // a compressor adds to data it cannot shrink.
    constexpr size_t reservedHeaderBytes = 1 << 16;
}

const ImageFileWriter* ImageFileWriter::findWriterFor (const juce::File& file)
{
    static const JpegImageWriter jpeg;
    static const PngImageWriter png;
    static const TiffImageWriter tiff;
    static const Jpeg2000ImageWriter jpeg2000;
    static const ImageFileWriter* const writers[] = { &jpeg, &png, &tiff, &jpeg2000 };

    for (auto* writer : writers)
        if (file.hasFileExtension (writer->getFileExtensions()))
            return writer;

    return nullptr;
}

juce::String ImageFileWriter::writePictureFile (const SxImageRgbaBytes& picture, const juce::File& file,
                                                const PictureWriteOptions& options)
{
    return writePictureFileAs (picture, file, file.getFileExtension(), options);
}

juce::String ImageFileWriter::writePictureFileAs (const SxImageRgbaBytes& picture, const juce::File& file,
                                                  const juce::String& formatExtension, const PictureWriteOptions& options)
{
    auto* writer = findWriterFor (juce::File ("/picture").withFileExtension (formatExtension));

    if (writer == nullptr)
        return "no picture format has the extension of " + file.getFileName();

    if (file.isDirectory())
        return file.getFullPathName() + " is a directory";

    if (! picture.hasPixels())
        return "there is no picture to write";

    // Encoded in memory first: the EXIF goes into the finished file. Room
    // for the picture's own size is set aside (its pages are touched only as
    // they fill), so the encoding is not moved and copied as it grows.
    juce::MemoryBlock encoded;
    encoded.setSize (picture.getNumBytes() + reservedHeaderBytes, false);

    if (encoded.getData() == nullptr)
        encoded.reset();

    juce::String problem;

    {
        juce::MemoryOutputStream stream (encoded, false);
        problem = writer->write (picture, stream, options);
    }

    if (problem.isNotEmpty())
        return "cannot write " + file.getFullPathName() + " (" + problem + ")";

    // Handed to the file piece by piece as the EXIF goes in, never copied whole.
    const auto writeContents = [&] (juce::OutputStream& stream)
    {
        bool written = true;
        const auto writeFile = [&] (const void* data, size_t size) { written = stream.write (data, size) && written; };

        problem = PictureMetadata::embed (encoded, options.exif, options.dotsPerInch, picture.width, picture.height, writeFile);

        // A photo's EXIF that cannot be carried over costs its tags, not the picture.
        if (problem.isNotEmpty() && options.exif.getSize() > 0)
            problem = PictureMetadata::embed (encoded, {}, options.dotsPerInch, picture.width, picture.height, writeFile);

        return problem.isEmpty() && written;
    };

    const auto failure = AtomicFileWriter::write (file, writeContents);

    if (problem.isNotEmpty())
        return "cannot write " + file.getFullPathName() + " (" + problem + ")";

    return failure;
}
