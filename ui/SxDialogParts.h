#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EaseComponentAnimator;
class SxKeyboardFocusKeeper;
class SxRoundRectangleButton;

// What the two text dialogs share: the prompt above the text, the Ok and
// Cancel pair under it, how they open, and the keys that answer them.
namespace SxDialogParts
{
    struct OkCancel
    {
        SxRoundRectangleButton* ok = nullptr;
        SxRoundRectangleButton* cancel = nullptr;
    };

    // A 190 x 23 centred label, centred at the given fraction of the dialog's height.
    juce::Label* addPrompt (juce::Component& dialog, const juce::String& text, float relativeY);

    // The dark look of a text field on a dialog: light text on the panel's grey,
    // a blue outline while it has the keyboard.
    void styleTextField (juce::TextEditor& field);

    // Side by side at y, centred on the dialog with a 10-pixel gap between them.
    OkCancel addOkCancel (juce::Component& dialog, juce::Button::Listener* listener,
                          const juce::String& okName, const juce::String& cancelName, int y);

    // Slides the dialog in, makes it modal and gives the text field the
    // keyboard, which the keeper holds there while the dialog is open.
    void open (EaseComponentAnimator& animator, juce::Component& dialog, juce::Component& textField,
               SxKeyboardFocusKeeper& keeper);

    // Answers a click on Ok or Cancel: slides the dialog up out of sight,
    // lets the keeper go, takes every keyboard focus away, ends the dialog's
    // modal state and listens for the slide's end. False, and nothing done,
    // while the dialog still slides or is already closing (closing is set here).
    bool beginClosing (EaseComponentAnimator& animator, juce::Component& dialog, juce::ChangeListener& listener,
                       bool& closing, SxKeyboardFocusKeeper& keeper);

    // For the listener's callback: true when the slide out has ended (the
    // listener is then removed); false for the animator's earlier reports.
    bool hasFinishedClosing (EaseComponentAnimator& animator, juce::Component& dialog, juce::ChangeListener& listener);

    // Escape (no modifier keys) clicks Cancel and Return clicks Ok; both are
    // consumed, even when the buttons are gone. Other keys are not.
    bool answerKey (const juce::KeyPress& key, const OkCancel& buttons, juce::Button::Listener& dialog);
}
