/*
 * Lists the factory presets by name and copies their files into the user's presets folder. The
 * folder table is the single source: getRelativeFilePaths derives two paths from each name, and
 * install uses that same list both to check the source and to copy. A preset added to the table
 * therefore needs both its files in the source, or install stops before writing anything.
 */
#include "FactoryPresets.h"
#include "foundation/InstalledData.h"
#include "PresetFile.h"
#include "foundation/AtomicFileWriter.h"

namespace
{
    // Numbers start at 1 and are padded to two digits: "Chalk" with a count of 20 runs from "Chalk
    // 01" to "Chalk 20".
    juce::StringArray numbered (const juce::String& stem, int count)
    {
        juce::StringArray names;

        for (int i = 1; i <= count; ++i)
            names.add (stem + " " + juce::String (i).paddedLeft ('0', 2));

        return names;
    }

    juce::StringArray coloredPencilNames()
    {
        auto names = numbered ("Colored Pencil", 21);
        // Index 7 is the place right after "Colored Pencil 07", as index 0 holds 01. The folder
        // ends up with 22 names.
        names.insert (7, "Colored Pencil 07b");
        return names;
    }

    // Copies through a temporary file so an interrupted install leaves no half file.
    juce::String copyFile (const juce::File& from, const juce::File& to)
    {
        juce::MemoryBlock bytes;

        if (! from.existsAsFile() || ! from.loadFileAsData (bytes))
            return "the factory file " + from.getFullPathName() + " is missing";

        // createDirectory also makes the category folder on the first copy into it, and succeeds
        // when it is already there.
        if (to.isDirectory() || ! to.getParentDirectory().createDirectory())
            return "cannot write " + to.getFullPathName();

        return AtomicFileWriter::writeBytes (to, bytes.getData(), bytes.getSize());
    }
}

const juce::Array<FactoryPresets::Folder>& FactoryPresets::getFolders()
{
    // Built on the first call and kept until exit, so the returned reference stays valid for
    // callers.
    static const juce::Array<Folder> folders = []
    {
        juce::Array<Folder> list;
        list.add ({ "Chalk",          numbered ("Chalk", 20) });
        list.add ({ "Charcoal",       numbered ("Charcoal", 17) });
        list.add ({ "Colored Pencil", coloredPencilNames() });
        list.add ({ "Conte",          numbered ("Conte", 20) });
        list.add ({ "Crayon",         numbered ("Crayon", 20) });
        list.add ({ "Veranto",        numbered ("Veranto", 21) });
        list.add ({ "Pastel",         numbered ("Pastel", 7) });
        list.add ({ "Pencil",         numbered ("Pencil", 17) });
        return list;
    }();

    return folders;
}

juce::StringArray FactoryPresets::getRelativeFilePaths()
{
    // The table's 144 names give 288 paths, which is also filesWritten after a complete install.
    juce::StringArray paths;

    for (const auto& folder : getFolders())
    {
        for (const auto& name : folder.presetNames)
        {
            paths.add (folder.name + "/" + name + PresetFile::thumbnailExtension);
            paths.add (folder.name + "/" + name + PresetFile::wholePresetExtension);
        }
    }

    return paths;
}

juce::File FactoryPresets::getGeneratedFolder()
{
    return InstalledData::find ("FactoryPresets");
}

FactoryPresets::InstallResult FactoryPresets::install (const juce::File& source, const juce::File& presetsFolder, bool force)
{
    InstallResult result;

    // Returning here gives no error and a count of 0, so a caller can tell a skipped install from
    // a finished one. A plain file of that name counts as existing too.
    if (! force && presetsFolder.exists())
        return result;

    // Checked first, so a build without the generated files changes nothing.
    const auto paths = getRelativeFilePaths();

    for (const auto& path : paths)
    {
        if (! source.getChildFile (path).existsAsFile())
        {
            result.error = "the factory file " + source.getChildFile (path).getFullPathName() + " is missing";
            return result;
        }
    }

    // Making the subfolder makes presetsFolder as well, so this one call covers both.
    if (! presetsFolder.getChildFile ("User Presets").createDirectory())
    {
        result.error = "cannot create " + presetsFolder.getFullPathName();
        return result;
    }

    for (const auto& path : paths)
    {
        // The first failure ends the loop. Files copied before it stay in place, and filesWritten
        // says how many there were.
        result.error = copyFile (source.getChildFile (path), presetsFolder.getChildFile (path));

        if (result.error.isNotEmpty())
            return result;

        ++result.filesWritten;
    }

    return result;
}
