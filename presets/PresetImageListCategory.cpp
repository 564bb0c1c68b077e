#include "PresetImageListCategory.h"
#include "PresetFolders.h"

juce::String PresetImageListCategory::getPresetFolder (const juce::String& sub)
{
    // The folder name comes from the disk, but it is still checked to be one
    // folder's name before it goes into a path.
    auto folder = PresetFolders::getCategoryFolder (folderName);

    if (folder == juce::File())
        return {};

    if (sub.isNotEmpty())
        folder = folder.getChildFile (sub);

    return folder.getFullPathName() + "/";
}
