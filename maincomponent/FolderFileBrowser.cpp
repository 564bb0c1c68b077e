/*
 * Lets Return in the file name field choose a folder, and shows the browser in a modal panel. The
 * field's handler settles on a folder, makes it the browser's root and calls onFolderChosen, which
 * ends the modal state with 1; the modal callback then reads the folder from the browser and
 * passes it on.
 */
#include "FolderFileBrowser.h"
#include "FilePanelDialog.h"

FolderFileBrowser::FolderFileBrowser (const juce::File& startFolder)
    : juce::FileBrowserComponent (openMode | canSelectDirectories, startFolder, nullptr, nullptr)
{
    if (auto* field = getFileNameField())
    {
        // The base constructor has already set its own handler, which is kept for typed paths that
        // name no folder.
        auto libraryHandling = field->onReturnKey;
        field->onReturnKey = [this, libraryHandling] { fileNameReturned (libraryHandling); };
    }
}

juce::TextEditor* FolderFileBrowser::getFileNameField() const
{
    return findFileNameField (*this);
}

void FolderFileBrowser::fileNameReturned (const std::function<void()>& libraryHandling)
{
    auto* field = getFileNameField();
    const auto typed = field->getText().trim();
    // An absolute path replaces the root instead of extending it: in /home, "a" means /home/a but
    // "/tmp" means /tmp.
    const auto folder = typed.isEmpty() ? getRoot() : getRoot().getChildFile (typed);

    // No folder: a typed path still moves the list to the folder it names,
    // but the panel stays open (the library's list would take a file's name
    // as its answer and close).
    if (! folder.isDirectory())
    {
        if (libraryHandling && typed.containsChar (juce::File::getSeparatorChar()))
            libraryHandling();

        return;
    }

    if (typed.isNotEmpty())
    {
        setRoot (folder);
        // The field must be empty, since the browser answers getSelectedFile with its root only
        // when no name is typed.
        field->setText ({}, false);
    }

    if (onFolderChosen)
        onFolderChosen();
}

namespace
{
    // Made before the window, which shows it.
    struct FolderBrowserHolder
    {
        explicit FolderBrowserHolder (const juce::File& start) : folderBrowser (start) {}
        FolderFileBrowser folderBrowser;
    };

    // The holder comes first among the bases, so the browser is built before the dialog that
    // refers to it and destroyed after it.
    class FolderPanelWindow : private FolderBrowserHolder,
                              public FilePanelDialog
    {
    public:
        FolderPanelWindow (const juce::String& title, const juce::File& start)
            : FolderBrowserHolder (start),
              FilePanelDialog (title, folderBrowser, folderBrowser.getFileNameField())
        {
            folderBrowser.onFolderChosen = [this] { exitModalState (1); };
        }

        juce::File getChosenFolder() const   { return folderBrowser.getSelectedFile (0); }
    };
}

void chooseFolderInPanel (const juce::String& title, const juce::File& startFolder,
                          std::function<void (const juce::File&)> chosen)
{
    auto* window = new FolderPanelWindow (title, startFolder);
    window->centreWithDefaultSize (nullptr);

    juce::Component::SafePointer<FolderPanelWindow> watch (window);
    // The window deletes itself once dismissed, after this callback has run, so the folder can
    // still be read from it here.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([watch, chosen] (int result)
    {
        const auto folder = result != 0 && watch != nullptr ? watch->getChosenFolder() : juce::File();

        if (chosen)
            chosen (folder.isDirectory() ? folder : juce::File());
    }), true);
}
