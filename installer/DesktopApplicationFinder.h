#pragma once

#include <juce_core/juce_core.h>

// An application installed on the machine, as its desktop entry describes it.
struct FoundApplication
{
    juce::String name;          // the entry's "Name"
    juce::String path;          // the program it starts, or the entry's own file
    juce::String identifier;    // the desktop file id ("org.example.App")
};

// The installed applications, read from the desktop entries (".desktop"
// files) of the XDG data folders.
namespace DesktopApplicationFinder
{
    // "applications" in $XDG_DATA_HOME, then in each folder of $XDG_DATA_DIRS,
    // with the defaults of the XDG base directory rules when they are unset.
    juce::Array<juce::File> applicationFolders();

    // Every application entry of the folders, sorted by name, descending.
    // An id found in an earlier folder hides the same id in later ones;
    // hidden entries and entries of other types are left out.
    std::vector<FoundApplication> findApplications (const juce::Array<juce::File>& folders);

    // The program path of an entry: TryExec or the first word of Exec when it
    // is an absolute path, else the entry's file.
    juce::String programPath (const juce::StringPairArray& entry, const juce::File& entryFile);
}
