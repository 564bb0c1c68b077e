#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window of our own file panels, where the system offers none: it passes
// the keyboard it is given, by its own modal start or by the main window, to
// the file name field, and Escape cancels it wherever the keyboard rests, as
// its Cancel button does (the field itself keeps Escape from the button).
class FilePanelDialog : public juce::FileChooserDialogBox
{
public:
    FilePanelDialog (const juce::String& title, juce::FileBrowserComponent& browser, juce::TextEditor* fileNameField);

    juce::FileBrowserComponent& getBrowser() const noexcept  { return browser; }

    void focusGained (FocusChangeType) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    juce::FileBrowserComponent& browser;
    juce::Component::SafePointer<juce::TextEditor> field;
};

// The text field of a file browser where a name or a path is typed: the
// browser's one text field of its own (the folder box keeps its editor inside itself).
juce::TextEditor* findFileNameField (const juce::FileBrowserComponent& browser);
