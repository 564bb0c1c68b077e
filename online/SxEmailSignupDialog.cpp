/*
 * Builds the sign-up dialog, checks the typed address and carries it past the closing slide to the
 * request. An accepted click starts the slide and is kept in clickedButton; the animator's change
 * callback waits for the slide to end, then deletes the dialog on Cancel or posts a message
 * holding the address on Ok. That message submits the address and deletes the dialog, so nothing
 * may use the dialog afterwards.
 */
#include "SxEmailSignupDialog.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/SxAlertFadeMessage.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxRoundRectangleButton.h"
#include "ui/SxSlidingPanel.h"

namespace
{
    // Carries the address to the request once the dialog has slid out of view.
    class SxEmailDialogPassMessage : public juce::CallbackMessage
    {
    public:
        // The address is copied because the text box it came from is deleted before the message is
        // delivered.
        SxEmailDialogPassMessage (SxEmailSignupDialog* d, const juce::String& a) : dialog (d), address (a) {}

        void messageCallback() override
        {
            // The main component may have taken the dialog with it meanwhile.
            if (dialog == nullptr)
                return;

            if (auto* app = getAppComponent())
                app->focusDocumentView();

            // submit reads the dialog's sender, so it has to run before the deletion.
            dialog->submit (address);
            delete dialog.getComponent();
        }

    private:
        juce::Component::SafePointer<SxEmailSignupDialog> dialog;
        juce::String address;
    };
}

SxEmailSignupDialog::SxEmailSignupDialog (GenericAppComponent*, SubmitEmailThread::RequestSender requestSender)
    : sender (std::move (requestSender))
{
    setName ("EmailSignup");

    // The dialog is 200 high and starts at -201, wholly above the top edge, ready to slide in.
    SxSlidingPanel::addAboveMainComponent (*this, "(parent.width / 2) - (width / 2), -201, left+300, top+200");
    setTitle ({});
    buildFrame();

    const juce::Font font (14.0f, juce::Font::plain);

    auto* explanation = new juce::TextEditor ("savePresetLabel");
    addAndMakeVisible (explanation);
    explanation->setMultiLine (true, true);
    explanation->setReturnKeyStartsNewLine (false);
    explanation->setReadOnly (true);
    explanation->setCaretVisible (false);
    explanation->setScrollbarsShown (false);
    explanation->setInterceptsMouseClicks (false, false);
    // Four lines of the 14 font: a little more room than the frame left for them.
    sx::setBounds (*explanation, "20, 30, left+260, top+68");
    explanation->setFont (font);
    explanation->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    explanation->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    explanation->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    explanation->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    explanation->setText ("Fill in email address to sign up for Korvane Newsletters and new product announcements. "
                          "(You can opt-out at any time)");
    explanation->applyFontToAllText (font);

    emailBox = new juce::TextEditor ("presetNameBox", 0);
    addAndMakeVisible (emailBox);
    sx::setBounds (*emailBox, "parent.width / 2 - (width / 2), 100, left+150, top+25");
    emailBox->setEscapeAndReturnKeysConsumed (false);
    SxDialogParts::styleTextField (*emailBox);

    // The button row is placed from the box's bottom edge, so the box needs its bounds first: 100
    // + 25 + 12 gives 137.
    buttons = SxDialogParts::addOkCancel (*this, this, "savePresetDoneButton", "cancelPresetDoneButton",
                                          emailBox->getBottom() + 12);
    SxDialogParts::open (animator, *this, *emailBox, keyboardKeeper);
}

SxEmailSignupDialog::~SxEmailSignupDialog()
{
    // The listener goes first, so cancelling the animations cannot call back into a dialog being
    // destroyed.
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);
}

juce::String SxEmailSignupDialog::getSignupMessage()
{
    auto* app = getAppComponent();
    return "InApp Email Signup:" + (app != nullptr ? app->getProductName() : juce::String ("Lumivale"));
}

void SxEmailSignupDialog::buttonClicked (juce::Button* button)
{
    // Clicks during either slide are ignored, so the answer cannot change once closing has begun.
    if (closing || animator.isAnimating (this))
        return;

    if (button == buttons.ok && ! SubmitEmailThread::isValidAddress (emailBox->getText().trim()))
    {
        // Nothing is sent for a mistyped address: the user can put it right.
        new SxAlertFadeMessage ("emailInvalidFadeMessage", "Invalid Email", 800, this);
        emailBox->grabKeyboardFocus();
        return;
    }

    // The button is kept only if closing really starts; changeListenerCallback does nothing
    // without it.
    if (SxDialogParts::beginClosing (animator, *this, *this, closing, keyboardKeeper))
        clickedButton = button;
}

void SxEmailSignupDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Change messages from the opening slide also arrive here, and are passed over because no
    // button has been kept yet.
    if (clickedButton == nullptr || ! SxDialogParts::hasFinishedClosing (animator, *this, *this))
        return;

    // The comparison must come before buttons is cleared below, and resetting clickedButton makes
    // any further change message harmless.
    const bool confirmed = clickedButton == buttons.ok;
    clickedButton = nullptr;

    if (! confirmed)
    {
        // The animator making this call is a member of the dialog, so the dialog cannot be deleted
        // on the spot.
        sx::deleteSoon (*this);
        return;
    }

    // The text is read before deleteAllChildren destroys the box; the pointers to the deleted
    // children are then cleared.
    auto* message = new SxEmailDialogPassMessage (this, emailBox->getText().trim());
    deleteAllChildren();
    emailBox = nullptr;
    buttons = {};
    message->post();
}

bool SxEmailSignupDialog::keyPressed (const juce::KeyPress& key)
{
    return SxDialogParts::answerKey (key, buttons, *this);
}

void SxEmailSignupDialog::submit (const juce::String& address)
{
    SubmitEmailThread::sendInBackground (address, getSignupMessage(), sender);
}
