/*
 * Reads and writes a project, which is a property dictionary together with its photo. Reading
 * accepts two layouts: a tagged one with the photo stored inside the dictionary, and an untagged
 * one with XML text followed by the photo. Writing produces only the tagged layout. Problems come
 * back as text, and an empty text means success.
 */
#include "ProjectFile.h"
#include "foundation/AtomicFileWriter.h"
#include "foundation/SxImageStoredForms.h"
#include "foundation/UntrustedFileInputStream.h"

namespace
{
    constexpr int versionTag = 0x32524556;   // "VER2" read as a little-endian integer
    // 256 << 20 is 268,435,456 bytes, or 256 MiB.
    constexpr juce::int64 maxSettingsTextBytes = 256 << 20;
}

ProjectContents ProjectFile::read (const juce::File& file)
{
    UntrustedFileInputStream stream;
    const auto problem = stream.open (file, maxFileBytes);

    if (problem.isNotEmpty())
    {
        ProjectContents contents;
        contents.error = problem;
        return contents;
    }

    return readFromStream (stream);
}

ProjectContents ProjectFile::readFromStream (juce::InputStream& stream)
{
    ProjectContents contents;
    // Remembered because the tag check consumes four bytes, which in the untagged layout already
    // belong to the settings text.
    const auto start = stream.getPosition();

    if (stream.readInt() == versionTag)
    {
        contents.dictionary.loadFromStream (stream);
        contents.photo.reset (readImageFromDictionary (contents.dictionary, photoKey, false));
    }
    else
    {
        // The settings text has no length of its own: it ends at a zero byte
        // that a hostile file may never give.
        juce::SubregionStream settingsText (&stream, start, maxSettingsTextBytes, false);
        const auto text = readStringWithGrowth (settingsText, SxPropertySet::streamBufferSize);
        // Puts the main stream right behind the text that was consumed, where the photo begins.
        // With start at 0 and 1000 bytes read, the photo is read from 1000.
        stream.setPosition (start + settingsText.getPosition());

        if (! contents.dictionary.loadFromXmlString (text))
        {
            contents.error = "it is not a project file";
            return contents;
        }

        contents.photo.reset (readImageFromStream (stream));
    }

    // Covers both layouts. The dictionary stays filled in, so callers must check error before
    // relying on the contents.
    if (contents.photo == nullptr)
        contents.error = "its photo is missing or damaged";

    return contents;
}

// The dictionary is taken by value, so adding the photo to it leaves the caller's set unchanged.
juce::String ProjectFile::write (const juce::File& file, SxPropertySet dictionary, SxImageRgbaBytes& photo)
{
    if (file.isDirectory())
        return file.getFullPathName() + " is a folder";

    if (! photo.hasPixels())
        return "there is no photo to keep";

    photo.writeImageToDictionary (dictionary, photoKey, false);

    // An empty data entry is how a photo that could not be stored shows up; stopping here keeps an
    // existing project file from being replaced by one without its photo.
    if (dictionary.getValue (juce::String (photoKey) + "_data").isEmpty())
        return "the photo is too large for a project";

    if (! file.getParentDirectory().createDirectory())
        return "cannot make the folder " + file.getParentDirectory().getFullPathName();

    return AtomicFileWriter::write (file, [&] (juce::OutputStream& stream)
    {
        // The tag goes first because readFromStream picks the layout from the first four bytes.
        stream.writeInt (versionTag);
        dictionary.saveToStream (stream);
        return true;
    });
}
