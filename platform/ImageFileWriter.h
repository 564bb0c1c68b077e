#pragma once

#include "foundation/SxImageRgbaBytes.h"
#include <juce_core/juce_core.h>

struct PictureWriteOptions
{
    double dotsPerInch = 72.0;
    float quality = 0.92f;      // 0..1, for lossy formats; JPEG 2000 is lossless at 1
    juce::MemoryBlock exif;     // the photo's EXIF block (DecodedPicture::exif), may be empty
    // False writes the colour alone where the format may leave alpha out
    // (PNG, TIFF, JPEG 2000); the caller lays a picture that has transparency
    // over a colour first.
    bool alpha = true;
};

// One picture format to write. Every writer reports a write that fails
// (a full disk, a vanished folder) instead of a success.
class ImageFileWriter
{
public:
    virtual ~ImageFileWriter() = default;

    virtual juce::String getFormatName() const = 0;
    // Extensions without dots, separated by semicolons ("jpg;jpeg").
    virtual juce::String getFileExtensions() const = 0;
    // Empty on success, otherwise what went wrong.
    virtual juce::String write (const SxImageRgbaBytes& picture, juce::OutputStream& stream,
                                const PictureWriteOptions& options) const = 0;

    // The writer for the file's extension, or null.
    static const ImageFileWriter* findWriterFor (const juce::File& file);

    // Writes a temporary file in the same folder and renames it over the
    // target only after a complete write: on any failure the old file stays.
    // A folder is never replaced. Empty on success, otherwise the problem.
    static juce::String writePictureFile (const SxImageRgbaBytes& picture, const juce::File& file,
                                          const PictureWriteOptions& options = {});
    // The same in the format of the extension given ("tif"), whatever the file's own.
    static juce::String writePictureFileAs (const SxImageRgbaBytes& picture, const juce::File& file,
                                            const juce::String& formatExtension, const PictureWriteOptions& options = {});
};
