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
        juce::Component::SafePointer<FilePanelDialog> self (this);
        field->onEscapeKey = [self]
        {
            if (self != nullptr)
                self->exitModalState (0);
        };
    }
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

juce::TextEditor* findFileNameField (const juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            return field;

    return nullptr;
}
