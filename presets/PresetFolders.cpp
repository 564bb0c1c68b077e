/*
 * Builds the product's preset paths, lists the category folders and preset files in name order,
 * remembers the chosen category and installs or clears presets. The paths grow from
 * getProductFolder, and listing, installing and clearing all work on the folder that
 * getEffectPresetsFolder answers. Nothing is cached, so each listing reads the disk anew. Clearing
 * first compares resolved paths and only then deletes recursively.
 */
#include "PresetFolders.h"
#include "FactoryPresets.h"
#include "PresetFile.h"
#include "PresetNames.h"
#include "platform/SxUserDefaults.h"
#include <filesystem>

namespace
{
    bool isHidden (const juce::File& file)
    {
        return file.getFileName().startsWithChar ('.');
    }

    // Resolves links and dot segments, also for a path that does not exist yet. An error answers
    // an empty text, which clearOldPresets takes as a refusal.
    juce::String canonicalPath (const juce::File& file)
    {
        std::error_code error;
        const auto path = std::filesystem::weakly_canonical (file.getFullPathName().toStdString(), error);
        return error ? juce::String() : juce::String (path.string());
    }

    bool isSymbolicLink (const juce::File& file)
    {
        std::error_code error;
        return std::filesystem::is_symlink (file.getFullPathName().toStdString(), error);
    }

    juce::Array<juce::File> sortedByName (juce::Array<juce::File> files)
    {
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            return a.getFileName().compareIgnoreCase (b.getFileName()) < 0;
        });
        return files;
    }

    // Files first at every depth, then the folders; a link is removed, never followed.
    void deleteVisibleContents (const juce::File& folder)
    {
        const auto children = folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false);

        for (const auto& child : children)
            if (! isHidden (child) && (isSymbolicLink (child) || ! child.isDirectory()))
                child.deleteFile();

        // The first loop has removed the files, so after the recursive call a folder without
        // hidden entries is empty, and deleteFile removes only empty folders.
        for (const auto& child : children)
        {
            if (isHidden (child) || isSymbolicLink (child) || ! child.isDirectory())
                continue;

            deleteVisibleContents (child);
            // Hidden files inside keep their folder.
            child.deleteFile();
        }
    }
}

juce::File PresetFolders::getProductFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (productName);
}

juce::File PresetFolders::getEffectPresetsFolder()
{
    return getProductFolder().getChildFile ("EffectPresets");
}

juce::File PresetFolders::getCategoryFolder (const juce::String& categoryFolderName)
{
    return getPresetFileFor (getEffectPresetsFolder(), categoryFolderName, {});
}

juce::Array<juce::File> PresetFolders::findCategoryFolders()
{
    return sortedByName (getEffectPresetsFolder().findChildFiles (juce::File::findDirectories | juce::File::ignoreHiddenFiles, false));
}

juce::Array<juce::File> PresetFolders::findPresetFiles (const juce::File& categoryFolder)
{
    // "*.pre" does not match "x.prel", so both endings are asked for.
    return sortedByName (categoryFolder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false,
                                                        "*" + PresetFile::wholePresetExtension + ";*" + PresetFile::layerPresetExtension));
}

int PresetFolders::getLastCategory()
{
    // Text that is not a number reads as 0 and "-3" is raised to 0. There is no upper limit here,
    // so a caller must check the index against the folders it found.
    return juce::jmax (0, SxUserDefaults::getString ("LastCategory", "0").getIntValue());
}

void PresetFolders::setLastCategory (int index)
{
    SxUserDefaults::setString ("LastCategory", juce::String (juce::jmax (0, index)));
}

FactoryPresets::InstallResult PresetFolders::installFactoryPresets (bool force)
{
    return FactoryPresets::install (FactoryPresets::getGeneratedFolder(), getEffectPresetsFolder(), force);
}

FactoryPresets::InstallResult PresetFolders::restoreFactoryPresets()
{
    return installFactoryPresets (true);
}

bool PresetFolders::clearOldPresets (const juce::File& folder)
{
    const auto home = canonicalPath (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    const auto own = canonicalPath (getEffectPresetsFolder());
    const auto asked = canonicalPath (folder);

    // The slash after home keeps "/home/user2" from passing as a folder below "/home/user".
    if (home.isEmpty() || own.isEmpty() || asked != own || ! own.startsWith (home + "/"))
        return false;

    // The comparison above used resolved paths, so a link leading to the presets folder would
    // match it; the link itself is refused here, as is a folder that does not exist.
    if (isSymbolicLink (folder) || ! folder.isDirectory())
        return false;

    deleteVisibleContents (folder);
    return true;
}
