#pragma once

#include "SubmitEmailThread.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxDialogParts.h"
#include "ui/SxKeyboardFocusKeeper.h"
#include "ui/SxPanelComponent.h"

class GenericAppComponent;

// The newsletter sign-up: slides down from the top edge of the main
// component, asks for an e-mail address and, on Ok, slides away and sends
// the sign-up request. An address that is not one keeps the dialog open with
// a short message. The dialog deletes itself; its creator keeps no pointer.
class SxEmailSignupDialog : public SxDialogPanelComponent,
                            public juce::Button::Listener,
                            public juce::ChangeListener
{
public:
    explicit SxEmailSignupDialog (GenericAppComponent* mainComponent, SubmitEmailThread::RequestSender sender = {});
    ~SxEmailSignupDialog() override;

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool keyPressed (const juce::KeyPress&) override;

    // Sends the request for the address after the dialog has gone (the posted message's job).
    void submit (const juce::String& address);

    // "InApp Email Signup:" and the product name.
    static juce::String getSignupMessage();

    juce::TextEditor* getEmailBox() const noexcept           { return emailBox; }
    SxRoundRectangleButton* getOkButton() const noexcept      { return buttons.ok; }
    SxRoundRectangleButton* getCancelButton() const noexcept  { return buttons.cancel; }
    EaseComponentAnimator& getAnimator() noexcept             { return animator; }
    SxKeyboardFocusKeeper& getKeyboardKeeper() noexcept       { return keyboardKeeper; }

private:
    EaseComponentAnimator animator;
    SubmitEmailThread::RequestSender sender;
    juce::TextEditor* emailBox = nullptr;
    SxDialogParts::OkCancel buttons;
    juce::Button* clickedButton = nullptr;
    bool closing = false;
    SxKeyboardFocusKeeper keyboardKeeper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxEmailSignupDialog)
};
