#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The folder list of the folder panel where the system offers no panel of
// its own. Return in the file name field takes the folder typed there (a
// whole path, "~/..." or a folder inside the one shown), or the folder shown
// when nothing is typed; the library's list would only move into a typed
// folder and wait for another Return.
class FolderFileBrowser : public juce::FileBrowserComponent
{
public:
    explicit FolderFileBrowser (const juce::File& startFolder);

    // The field where a folder's name or path is typed.
    juce::TextEditor* getFileNameField() const;

    // Told when Return has taken a folder, which getSelectedFile (0) then gives.
    std::function<void()> onFolderChosen;

private:
    void fileNameReturned (const std::function<void()>& libraryHandling);
};

// Shows the folder panel, modal, with the keyboard in its file name field,
// and returns at once; chosen hears the folder picked, or none when cancelled.
void chooseFolderInPanel (const juce::String& title, const juce::File& startFolder,
                          std::function<void (const juce::File&)> chosen);
