#include "ImageFileWriter.h"
#include "Jpeg2000ImageWriter.h"
#include "JpegImageWriter.h"
#include "PictureMetadata.h"
#include "PngImageWriter.h"
#include "TiffImageWriter.h"
#include "foundation/AtomicFileWriter.h"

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

    // Encoded in memory first: the EXIF goes into the finished file.
    juce::MemoryOutputStream encoded;
    auto problem = writer->write (picture, encoded, options);
    juce::MemoryBlock bytes;

    if (problem.isEmpty())
    {
        bytes = encoded.getMemoryBlock();
        problem = PictureMetadata::embed (bytes, options.exif, options.dotsPerInch, picture.width, picture.height);

        // A photo's EXIF that cannot be carried over costs its tags, not the picture.
        if (problem.isNotEmpty() && options.exif.getSize() > 0)
        {
            bytes = encoded.getMemoryBlock();
            problem = PictureMetadata::embed (bytes, {}, options.dotsPerInch, picture.width, picture.height);
        }
    }

    if (problem.isNotEmpty())
        return "cannot write " + file.getFullPathName() + " (" + problem + ")";

    return AtomicFileWriter::writeBytes (file, bytes.getData(), bytes.getSize());
}
