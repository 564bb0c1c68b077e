/*
 * Runs a file browser in a modal window and makes Escape close it with result 0 from three places:
 * the window itself, the file name field and the editor inside the path box. That editor exists
 * only while the path is being edited, so the window follows a chain to it: it listens to the box
 * for a new label, to the label for a new editor, and to the editor for keys. The destructor
 * undoes the chain.
 */
#include "FilePanelDialog.h"
#include "ui/SxDialogWindow.h"

FilePanelDialog::FilePanelDialog (const juce::String& title, juce::FileBrowserComponent& browserShown,
                                  juce::TextEditor* fileNameField)
    : juce::FileChooserDialogBox (title, {}, browserShown, false, browserShown.findColour (juce::AlertWindow::backgroundColourId)),
      browser (browserShown),
      field (fileNameField)
{
    sx::keepAboveMainWindow (*this);

    if (field != nullptr)
    {
        // The handler stays in the field, which belongs to the browser and may outlive this
        // window; the safe pointer then makes it do nothing.
        juce::Component::SafePointer<FilePanelDialog> self (this);
        field->onEscapeKey = [self]
        {
            if (self != nullptr)
                self->exitModalState (0);
        };
    }

    // The box makes its text anew whenever its window changes.
    pathBox = findPathBox (browser);

    if (pathBox != nullptr)
        pathBox->addComponentListener (this);

    // The listener reports only later changes, so the label already there is picked up by hand.
    hearPathBoxText();
}

FilePanelDialog::~FilePanelDialog()
{
    // The browser may outlive its window.
    if (pathBox != nullptr)
        pathBox->removeComponentListener (this);

    if (pathText != nullptr)
    {
        pathText->removeListener (this);

        // An editor may still be open, and it would keep a pointer to the destroyed window.
        if (auto* editor = pathText->getCurrentTextEditor())
            editor->removeKeyListener (this);
    }
}

void FilePanelDialog::hearPathBoxText()
{
    juce::Label* text = nullptr;

    if (pathBox != nullptr)
        for (auto* part : pathBox->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (part))
                text = label;

    // Children change for other reasons too; the same label needs no new registration.
    if (text == pathText.getComponent())
        return;

    // A label that has been deleted has already set this pointer to null, so only a living one is
    // told.
    if (pathText != nullptr)
        pathText->removeListener (this);

    pathText = text;

    if (text != nullptr)
        text->addListener (this);
}

void FilePanelDialog::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.addKeyListener (this);
}

bool FilePanelDialog::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Left to the editor, Escape would only end the editing: the panel closes at once.
    if (key != juce::KeyPress (juce::KeyPress::escapeKey))
        return false;

    exitModalState (0);
    return true;
}

void FilePanelDialog::focusGained (FocusChangeType)
{
    if (field != nullptr && field->isShowing())
        field->grabKeyboardFocus();
}

bool FilePanelDialog::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        exitModalState (0);
        return true;
    }

    return juce::FileChooserDialogBox::keyPressed (key);
}

// Looks at direct children only and returns the first match, or null; the constructor above
// accepts a null field.
juce::TextEditor* findFileNameField (const juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            return field;

    return nullptr;
}

juce::ComboBox* findPathBox (const juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            return box;

    return nullptr;
}
