#include "PhotoFileBrowser.h"

PhotoFileBrowser::PhotoFileBrowser (const juce::File& startFolder, const juce::FileFilter* filter)
    : juce::FileBrowserComponent (openMode | canSelectFiles, startFolder, filter, nullptr)
{
    if (auto* field = getFileNameField())
    {
        auto libraryHandling = field->onReturnKey;
        field->onReturnKey = [this, libraryHandling] { fileNameReturned (libraryHandling); };
    }
}

juce::TextEditor* PhotoFileBrowser::getFileNameField() const
{
    // The list's one text field of its own; the folder box keeps its editor inside itself.
    for (auto* child : getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            return field;

    return nullptr;
}

void PhotoFileBrowser::fileNameReturned (const std::function<void()>& libraryHandling)
{
    const bool typedAPath = getFileNameField()->getText().containsChar (juce::File::getSeparatorChar());

    // Moves to a typed folder, or to a typed file's folder with the file named.
    if (libraryHandling)
        libraryHandling();

    if (! typedAPath)
        return;

    const auto chosen = getSelectedFile (0);

    if (chosen.existsAsFile() && isFileSuitable (chosen))
        fileDoubleClicked (chosen);
}

namespace
{
    // The panel's window takes the keyboard whenever it is handed to it, by
    // its own modal start or by the main window: it passes it to the field.
    class PhotoOpenDialog : public juce::FileChooserDialogBox
    {
    public:
        PhotoOpenDialog (const juce::String& title, PhotoFileBrowser& browser)
            : juce::FileChooserDialogBox (title, {}, browser, false, browser.findColour (juce::AlertWindow::backgroundColourId)),
              field (browser.getFileNameField())
        {
        }

        void focusGained (FocusChangeType) override
        {
            if (field != nullptr && field->isShowing())
                field->grabKeyboardFocus();
        }

    private:
        juce::Component::SafePointer<juce::TextEditor> field;
    };
}

juce::File runPhotoOpenPanel (const juce::String& title, const juce::File& startFolder, const juce::String& patterns)
{
    juce::WildcardFileFilter filter (patterns, "*", "Photos");
    PhotoFileBrowser browser (startFolder, &filter);
    PhotoOpenDialog box (title, browser);
    box.centreWithDefaultSize (nullptr);
    return box.runModalLoop() != 0 ? browser.getSelectedFile (0) : juce::File();
}
