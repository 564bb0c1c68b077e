#pragma once

#include <juce_core/juce_core.h>

// Where a Photoshop plug-in leaves the exchange files, and their paths.
namespace exchangefolder
{
    // The four exchange file names, relative to the folder.
    constexpr const char* imageFileName      = ".\\.QuenbyImg.dat";
    constexpr const char* flagFileName       = ".\\.QuenbyFlag.dat";
    constexpr const char* dataFileName       = ".\\.QuenbyData.dat";
    constexpr const char* actionDataFileName = ".\\.QuenbyActionData.dat";

    // What the folder depends on; the main component fills it from the
    // process, tests with folders of their own.
    struct Environment
    {
        juce::StringArray arguments;          // the command line's arguments, without the program
        bool hasParentProcess = true;         // the process that started us can be told
        juce::File homeFolder;
        juce::File documentsFolder;
    };

    // The exchange folder, or an empty text when none is located (the paths
    // then stay relative to the working folder). An argument with "com." and
    // "/Containers/" names a container whose "Documents" folder holds the
    // files; other arguments mean the user's Documents folder. Without
    // arguments, a known parent means no folder; else the first Photoshop
    // Elements container that holds an image file.
    juce::String locate (const Environment& environment);

    // The name joined to the folder: backslashes become slashes, "./" stands
    // for the folder, "../" for its parent, and the seam has one slash.
    juce::String join (const juce::String& folder, const juce::String& name);
}
