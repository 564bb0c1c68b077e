#include "ImageFileWriter.h"
#include "JpegImageWriter.h"
#include "PngImageWriter.h"
#include <cerrno>
#include <cstdio>
#include <cstring>

const ImageFileWriter* ImageFileWriter::findWriterFor (const juce::File& file)
{
    static const JpegImageWriter jpeg;
    static const PngImageWriter png;
    static const ImageFileWriter* const writers[] = { &jpeg, &png };

    for (auto* writer : writers)
        if (file.hasFileExtension (writer->getFileExtensions()))
            return writer;

    return nullptr;
}

juce::String ImageFileWriter::writePictureFile (const SxImageRgbaBytes& picture, const juce::File& file,
                                                const PictureWriteOptions& options)
{
    auto* writer = findWriterFor (file);

    if (writer == nullptr)
        return "no picture format has the extension of " + file.getFileName();

    if (file.isDirectory())
        return file.getFullPathName() + " is a directory";

    if (! picture.hasPixels())
        return "there is no picture to write";

    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream stream (temporary.getFile());

        if (stream.failedToOpen())
            return "cannot write in " + file.getParentDirectory().getFullPathName() + " ("
                    + stream.getStatus().getErrorMessage() + ")";

        const auto problem = writer->write (picture, stream, options);
        stream.flush();

        if (problem.isNotEmpty() || stream.getStatus().failed())
            return "cannot write " + file.getFullPathName() + " ("
                    + (problem.isNotEmpty() ? problem : stream.getStatus().getErrorMessage()) + ")";
    }

    // rename() keeps the old file until the new one is complete, and refuses
    // to put a file in place of a folder (JUCE's move would delete an empty one).
    if (std::rename (temporary.getFile().getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
        return "cannot replace " + file.getFullPathName() + " (" + juce::String (std::strerror (errno)) + ")";

    return {};
}
