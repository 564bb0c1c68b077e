#include "ProjectFile.h"
#include "foundation/SxImageStoredForms.h"
#include "foundation/UntrustedFileInputStream.h"
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
    constexpr int versionTag = 0x32524556;   // "VER2" read as a little-endian integer
    constexpr int writeBufferSize = 16384;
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
        stream.setPosition (start + settingsText.getPosition());

        if (! contents.dictionary.loadFromXmlString (text))
        {
            contents.error = "it is not a project file";
            return contents;
        }

        contents.photo.reset (readImageFromStream (stream));
    }

    if (contents.photo == nullptr)
        contents.error = "its photo is missing or damaged";

    return contents;
}

juce::String ProjectFile::write (const juce::File& file, SxPropertySet dictionary, SxImageRgbaBytes& photo)
{
    if (file.isDirectory())
        return file.getFullPathName() + " is a folder";

    if (! photo.hasPixels())
        return "there is no photo to keep";

    photo.writeImageToDictionary (dictionary, photoKey, false);

    if (dictionary.getValue (juce::String (photoKey) + "_data").isEmpty())
        return "the photo is too large for a project";

    if (! file.getParentDirectory().createDirectory())
        return "cannot make the folder " + file.getParentDirectory().getFullPathName();

    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream stream (temporary.getFile(), writeBufferSize);

        if (stream.failedToOpen())
            return "cannot write in " + file.getParentDirectory().getFullPathName() + " ("
                    + stream.getStatus().getErrorMessage() + ")";

        stream.writeInt (versionTag);
        dictionary.saveToStream (stream);
        stream.flush();

        if (stream.getStatus().failed())
            return "cannot write " + file.getFullPathName() + " (" + stream.getStatus().getErrorMessage() + ")";
    }

    // rename() keeps the old project until the new one is complete.
    if (std::rename (temporary.getFile().getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
        return "cannot replace " + file.getFullPathName() + " (" + juce::String (std::strerror (errno)) + ")";

    return {};
}
