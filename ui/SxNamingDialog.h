#pragma once

#include "SxPanelComponent.h"
#include "EaseComponentAnimator.h"
#include "SxDialogParts.h"
#include "SxKeyboardFocusKeeper.h"

class SxNamingDialogCallback;

// A small modal dialog that slides down from the top edge of the main
// component, asks for a name of at most 20 characters and slides back up.
// With Ok the name is delivered through a posted message once the dialog has
// gone; the dialog then deletes itself. Its creator keeps no pointer to it.
class SxNamingDialog : public SxDialogPanelComponent,
                       public juce::Button::Listener,
                       public juce::ChangeListener
{
public:
    static constexpr int maximumNameLength = 20;

    SxNamingDialog (const juce::String& componentName, SxNamingDialogCallback* callback, const juce::String& prompt);
    ~SxNamingDialog() override;

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool keyPressed (const juce::KeyPress&) override;

    SxNamingDialogCallback* getCallback() const noexcept    { return callback; }
    juce::TextEditor* getNameBox() const noexcept           { return nameBox; }
    SxRoundRectangleButton* getOkButton() const noexcept    { return buttons.ok; }
    SxRoundRectangleButton* getCancelButton() const noexcept { return buttons.cancel; }
    EaseComponentAnimator& getAnimator() noexcept           { return animator; }
    SxKeyboardFocusKeeper& getKeyboardKeeper() noexcept     { return keyboardKeeper; }

private:
    EaseComponentAnimator animator;
    SxNamingDialogCallback* callback;
    juce::TextEditor* nameBox = nullptr;
    SxDialogParts::OkCancel buttons;
    juce::Button* clickedButton = nullptr;
    bool closing = false;
    SxKeyboardFocusKeeper keyboardKeeper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxNamingDialog)
};
