/*
 * Builds the pieces of a text dialog and runs its opening and closing. Opening slides the dialog
 * in, enters the modal state and hands the keyboard to the keeper; closing undoes these and then
 * waits for the animator. A caller goes through beginClosing first, then asks hasFinishedClosing
 * from its change callback until that returns true. The closing flag belongs to the caller and
 * guards against a second answer.
 */
#include "SxDialogParts.h"
#include "ControlCaption.h"
#include "SxKeyboardFocusKeeper.h"
#include "SxRoundRectangleButton.h"
#include "SxSlidingPanel.h"
#include "EaseComponentAnimator.h"
#include "maincomponent/GenericAppComponent.h"

namespace SxDialogParts
{
    juce::Label* addPrompt (juce::Component& dialog, const juce::String& text, float relativeY)
    {
        auto* label = new juce::Label ("savePresetLabel", text);
        styleCaption (*label, 12.0f, juce::Justification::centred);
        label->setSize (190, 23);
        dialog.addAndMakeVisible (label);
        // Needs the size and the parent set above. In a 300 x 200 dialog with relativeY 0.25, the
        // centre is (150, 50) and the label's top left is (55, 39).
        label->setCentreRelative (0.5f, relativeY);
        return label;
    }

    void styleTextField (juce::TextEditor& field)
    {
        const juce::Colour text (0xfffafafa), accent (0xff4fc3d4);
        field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff3a3a3a));
        field.setColour (juce::TextEditor::textColourId, text);
        field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff505050));
        field.setColour (juce::TextEditor::focusedOutlineColourId, accent);
        field.setColour (juce::TextEditor::highlightColourId, accent.withAlpha (0.45f));
        field.setColour (juce::TextEditor::highlightedTextColourId, text);
        field.setColour (juce::CaretComponent::caretColourId, text);
        // Colours set after the text was given only reach new text.
        field.applyColourToAllText (text);
    }

    OkCancel addOkCancel (juce::Component& dialog, juce::Button::Listener* listener,
                          const juce::String& okName, const juce::String& cancelName, int y)
    {
        OkCancel buttons;
        buttons.ok = new SxRoundRectangleButton (okName, "Ok", {}, 3, 0xd4c34fff, 0xd4c34fff, 0xd4c451ff, 0xc0b03dff);
        buttons.ok->addListener (listener);
        dialog.addAndMakeVisible (buttons.ok);
        // The place is worked out once from the current width, so a later resize does not move the
        // buttons. At 240 wide, Ok starts at 125 and Cancel ends at 115.
        buttons.ok->setBounds (dialog.getWidth() / 2 + 5, y, 71, 22);

        buttons.cancel = new SxRoundRectangleButton (cancelName, "Cancel", {}, 3, 0x4b4b4bff, 0x4b4b4bff, 0xd4c34fff, 0x3b3b3bff);
        buttons.cancel->addListener (listener);
        dialog.addAndMakeVisible (buttons.cancel);
        buttons.cancel->setBounds (dialog.getWidth() / 2 - 76, y, 71, 22);
        return buttons;
    }

    void open (EaseComponentAnimator& animator, juce::Component& dialog, juce::Component& textField,
               SxKeyboardFocusKeeper& keeper)
    {
        SxSlidingPanel::slideIn (animator, dialog, 450, 0.0);

        // Without an app component the dialog still slides in and gets the keyboard, but is not
        // made modal here.
        if (auto* app = getAppComponent())
            app->enterModalPanel (&dialog, true);

        keeper.keep (dialog, textField);
    }

    bool beginClosing (EaseComponentAnimator& animator, juce::Component& dialog, juce::ChangeListener& listener,
                       bool& closing, SxKeyboardFocusKeeper& keeper)
    {
        // One slide out only: a second Ok must not report twice.
        if (closing || animator.isAnimating (&dialog))
            return false;

        // Set before anything else so that a repeated call returns early. It is not reset here: a
        // dialog object that is opened again needs its owner to clear it.
        closing = true;
        // Stopped before the focus is cleared below; a keeper still at work could pull the focus
        // back into the text field.
        keeper.stop();
        SxSlidingPanel::slideOut (animator, dialog, 400);
        juce::Component::unfocusAllComponents();
        animator.addChangeListener (&listener);

        if (auto* app = getAppComponent())
            app->exitModalPanel (&dialog);

        return true;
    }

    bool hasFinishedClosing (EaseComponentAnimator& animator, juce::Component& dialog, juce::ChangeListener& listener)
    {
        // The animator also reports the start of the slide: wait for its end.
        if (animator.isAnimating (&dialog))
            return false;

        // Removed so that later slides on the same animator are not taken for this dialog's end.
        animator.removeChangeListener (&listener);
        return true;
    }

    bool answerKey (const juce::KeyPress& key, const OkCancel& buttons, juce::Button::Listener& dialog)
    {
        // Keys with a modifier, such as Shift+Return, are left for others to handle.
        if (key.getModifiers().isAnyModifierKeyDown())
            return false;

        const bool escape = key.getKeyCode() == juce::KeyPress::escapeKey;

        if (! escape && key.getKeyCode() != juce::KeyPress::returnKey)
            return false;

        // Calls the dialog's handler directly rather than triggering the button, so other
        // listeners of that button are not told.
        if (auto* button = escape ? buttons.cancel : buttons.ok)
            dialog.buttonClicked (button);

        return true;
    }
}
