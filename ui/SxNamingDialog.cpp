/*
 * Runs a name prompt from its slide in to its own deletion. The constructor builds the frame, the
 * text field and the two buttons and starts the slide; an accepted button click starts the slide
 * out, and the animator's change messages then carry the dialog through its remaining steps. Ok
 * sends the name off in a posted message, which calls the callback and then deletes the dialog.
 * Any other ending deletes the dialog without a call to nameEntered.
 */
#include "SxNamingDialog.h"
#include "SxNamingDialogCallback.h"
#include "SxDialogParts.h"
#include "SxRoundRectangleButton.h"
#include "SxSlidingPanel.h"
#include "SxComponentAdditions.h"
#include "maincomponent/GenericAppComponent.h"

namespace
{
    // The last character is a blank, so names may contain spaces; dots, slashes and accented
    // letters cannot be typed.
    const char* const allowedNameCharacters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ";

    // Carries the name to the callback once the dialog has slid out of view.
    class SxNameDialogPassMessage : public juce::CallbackMessage
    {
    public:
        SxNameDialogPassMessage (SxNamingDialog* d, const juce::String& n) : dialog (d), name (n) {}

        void messageCallback() override
        {
            // The main component may have taken the dialog with it meanwhile.
            if (dialog == nullptr)
                return;

            if (auto* app = getAppComponent())
                app->focusDocumentView();

            if (auto* callback = dialog->getCallback())
                callback->nameEntered (name, dialog.getComponent());

            // The callback may use the dialog pointer only during its call. Should it delete the
            // dialog itself, the safe pointer turns null and this delete does nothing.
            delete dialog.getComponent();
        }

    private:
        juce::Component::SafePointer<SxNamingDialog> dialog;
        juce::String name;
    };
}

SxNamingDialog::SxNamingDialog (const juce::String& componentName, SxNamingDialogCallback* cb, const juce::String& prompt)
    : callback (cb)
{
    setName (componentName);

    // At 150 high with its top at -151, the dialog starts wholly above the parent, one pixel clear
    // of the edge.
    SxSlidingPanel::addAboveMainComponent (*this, "(parent.width / 2) - (width / 2), -151, left+400, top+150");
    setTitle ({});
    buildFrame();

    SxDialogParts::addPrompt (*this, prompt, 0.3f);

    nameBox = new juce::TextEditor ("presetNameBox", 0);
    addAndMakeVisible (nameBox);
    sx::setBounds (*nameBox, "parent.width / 2 - (width / 2), 60, left+150, top+25");
    // Return and Escape pass through the field to the dialog's keyPressed.
    nameBox->setEscapeAndReturnKeysConsumed (false);
    nameBox->setInputRestrictions (maximumNameLength, allowedNameCharacters);
    SxDialogParts::styleTextField (*nameBox);

    buttons = SxDialogParts::addOkCancel (*this, this, "savePresetDoneButton", "cancelPresetDoneButton",
                                          nameBox->getBottom() + 12);
    SxDialogParts::open (animator, *this, *nameBox, keyboardKeeper);
    animator.addChangeListener (this);
}

SxNamingDialog::~SxNamingDialog()
{
    // Unhooked before the cancel, so that a change the animator reports cannot reach a dialog
    // being destroyed.
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);
}

void SxNamingDialog::buttonClicked (juce::Button* button)
{
    if (SxDialogParts::beginClosing (animator, *this, *this, closing, keyboardKeeper))
        clickedButton = button;
}

void SxNamingDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The animator also reports the start of the slide in: its end is the
    // moment keys count, which a driver of the program waits for. Told once:
    // the dialog listens again only as it closes.
    if (! closing)
    {
        if (! animator.isAnimating (this))
        {
            animator.removeChangeListener (this);

            if (callback != nullptr)
                callback->namingDialogTakesKeys (this);
        }

        return;
    }

    if (clickedButton == nullptr || ! SxDialogParts::hasFinishedClosing (animator, *this, *this))
        return;

    const bool confirmed = clickedButton == buttons.ok;
    // Cleared so that a further change message stops at the null check above. The comparison with
    // the Ok button has to come first.
    clickedButton = nullptr;

    if (confirmed)
    {
        // The text is copied into the message before the children go, because the field is one of
        // them. By the time nameEntered runs, getNameBox and the button getters return null.
        auto* message = new SxNameDialogPassMessage (this, nameBox->getText());
        deleteAllChildren();
        nameBox = nullptr;
        buttons = {};
        message->post();
        return;
    }

    sx::deleteSoon (*this);
}

bool SxNamingDialog::keyPressed (const juce::KeyPress& key)
{
    return SxDialogParts::answerKey (key, buttons, *this);
}
