/*
 * Runs a modal open panel whose file name field treats Return specially. The browser wraps the
 * library's own Return handler, lets it resolve the typed text first, and then opens the resulting
 * file as if it had been double-clicked.
 */
#include "PhotoFileBrowser.h"
#include "FilePanelDialog.h"

PhotoFileBrowser::PhotoFileBrowser (const juce::File& startFolder, const juce::FileFilter* filter)
    : juce::FileBrowserComponent (openMode | canSelectFiles, startFolder, filter, nullptr)
{
    if (auto* field = getFileNameField())
    {
        // The library's handler is kept and called from the new one, since assigning onReturnKey
        // replaces it.
        auto libraryHandling = field->onReturnKey;
        field->onReturnKey = [this, libraryHandling] { fileNameReturned (libraryHandling); };
    }
}

juce::TextEditor* PhotoFileBrowser::getFileNameField() const
{
    return findFileNameField (*this);
}

void PhotoFileBrowser::fileNameReturned (const std::function<void()>& libraryHandling)
{
    // Read before the library's handling, which may change the field's text.
    const bool typedAPath = getFileNameField()->getText().containsChar (juce::File::getSeparatorChar());

    // Moves to a typed folder, or to a typed file's folder with the file named.
    if (libraryHandling)
        libraryHandling();

    if (! typedAPath)
        return;

    const auto chosen = getSelectedFile (0);

    // A typed folder, a missing file or one the filter rejects stops here, leaving the panel open.
    if (chosen.existsAsFile() && isFileSuitable (chosen))
        fileDoubleClicked (chosen);
}

juce::File runPhotoOpenPanel (const juce::String& title, const juce::File& startFolder, const juce::String& patterns)
{
    juce::WildcardFileFilter filter (patterns, "*", "Photos");
    // The dialog refers to the browser and the browser to the filter, so they are declared in this
    // order and destroyed in reverse.
    PhotoFileBrowser browser (startFolder, &filter);
    FilePanelDialog box (title, browser, browser.getFileNameField());
    box.centreWithDefaultSize (nullptr);
    return box.runModalLoop() != 0 ? browser.getSelectedFile (0) : juce::File();
}
