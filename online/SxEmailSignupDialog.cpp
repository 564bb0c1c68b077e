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
        SxEmailDialogPassMessage (SxEmailSignupDialog* d, const juce::String& a) : dialog (d), address (a) {}

        void messageCallback() override
        {
            // The main component may have taken the dialog with it meanwhile.
            if (dialog == nullptr)
                return;

            if (auto* app = getAppComponent())
                app->focusDocumentView();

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
    sx::setBounds (*explanation, "20, 35, left+245, top+55");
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

    buttons = SxDialogParts::addOkCancel (*this, this, "savePresetDoneButton", "cancelPresetDoneButton",
                                          emailBox->getBottom() + 12);
    SxDialogParts::open (animator, *this, *emailBox);
}

SxEmailSignupDialog::~SxEmailSignupDialog()
{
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
    // One slide out only: a second Ok must not send twice.
    if (closing || animator.isAnimating (this))
        return;

    if (button == buttons.ok && ! SubmitEmailThread::isValidAddress (emailBox->getText().trim()))
    {
        // Nothing is sent for a mistyped address: the user can put it right.
        new SxAlertFadeMessage ("emailInvalidFadeMessage", "Please enter a valid email address", 800, this);
        emailBox->grabKeyboardFocus();
        return;
    }

    closing = true;
    SxSlidingPanel::slideOut (animator, *this, 400);
    juce::Component::unfocusAllComponents();
    clickedButton = button;
    animator.addChangeListener (this);

    if (auto* app = getAppComponent())
        app->exitModalPanel (this);
}

void SxEmailSignupDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The animator also reports the start of the slide: wait for its end.
    if (animator.isAnimating (this) || clickedButton == nullptr)
        return;

    const bool confirmed = clickedButton == buttons.ok;
    clickedButton = nullptr;
    animator.removeChangeListener (this);

    if (confirmed)
    {
        auto* message = new SxEmailDialogPassMessage (this, emailBox->getText().trim());
        deleteAllChildren();
        emailBox = nullptr;
        buttons = {};
        message->post();
        return;
    }

    juce::Component::SafePointer<SxEmailSignupDialog> self (this);
    juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
}

bool SxEmailSignupDialog::keyPressed (const juce::KeyPress& key)
{
    return SxDialogParts::answerKey (key, buttons, *this);
}

void SxEmailSignupDialog::submit (const juce::String& address)
{
    SubmitEmailThread::sendInBackground (address, getSignupMessage(), sender);
}
