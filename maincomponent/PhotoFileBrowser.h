#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The file list of the open panel where the system offers no panel of its
// own. One Return on a typed path of a photo opens it; the library's list
// would only move to its folder and wait for a second Return.
class PhotoFileBrowser : public juce::FileBrowserComponent
{
public:
    PhotoFileBrowser (const juce::File& startFolder, const juce::FileFilter* filter);

    // The field where a name or a path is typed.
    juce::TextEditor* getFileNameField() const;

private:
    void fileNameReturned (const std::function<void()>& libraryHandling);
};

// Runs the open panel modally; the chosen photo, or none when cancelled.
// The keyboard starts in the file name field.
juce::File runPhotoOpenPanel (const juce::String& title, const juce::File& startFolder, const juce::String& patterns);
