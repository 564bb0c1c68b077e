#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window of our own file panels, where the system offers none: it passes
// the keyboard it is given, by its own modal start or by the main window, to
// the file name field, and Escape cancels it wherever the keyboard rests, as
// its Cancel button does (the text fields keep Escape from the button: the
// file name field tells it, the path box's editor is heard before it uses the key).
class FilePanelDialog : public juce::FileChooserDialogBox,
                        private juce::ComponentListener,
                        private juce::Label::Listener,
                        private juce::KeyListener
{
public:
    FilePanelDialog (const juce::String& title, juce::FileBrowserComponent& browser, juce::TextEditor* fileNameField);
    ~FilePanelDialog() override;

    juce::FileBrowserComponent& getBrowser() const noexcept  { return browser; }

    void focusGained (FocusChangeType) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void hearPathBoxText();
    void componentChildrenChanged (juce::Component&) override    { hearPathBoxText(); }
    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    juce::FileBrowserComponent& browser;
    juce::Component::SafePointer<juce::TextEditor> field;
    juce::Component::SafePointer<juce::ComboBox> pathBox;
    juce::Component::SafePointer<juce::Label> pathText;
};

// The text field of a file browser where a name or a path is typed: the
// browser's one text field of its own (the folder box keeps its editor inside itself).
juce::TextEditor* findFileNameField (const juce::FileBrowserComponent& browser);
// The path box at the top of a file browser.
juce::ComboBox* findPathBox (const juce::FileBrowserComponent& browser);
