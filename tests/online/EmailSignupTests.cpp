/*
 * Checks the newsletter sign-up from the request's text up to the dialog that sends it. The first
 * two tests call SubmitEmailThread directly, for escaping and for which addresses pass. The others
 * open the dialog with a sender that only records requests, then drive it through its slide in, an
 * answer and its slide out. A request appears only after the slide out has ended, so these tests
 * finish each slide before they look.
 */
#include <gtest/gtest.h>
#include "UiTestFixture.h"
#include "online/SubmitEmailThread.h"
#include "online/SxEmailSignupDialog.h"
#include "ui/SxRoundRectangleButton.h"

namespace
{
    class EmailSignupTest : public lumivale::test::UiTest
    {
    protected:
        // Jumps the animation to its end, then handles messages twice, so that messages posted
        // while the first batch is handled are delivered too.
        static void finishSlide (EaseComponentAnimator& animator)
        {
            animator.cancelAllAnimations (true);
            runPendingMessages();
            runPendingMessages();
        }

        // The sender captures the fixture, so the dialog must not send after the test has ended.
        // The caller gets a bare pointer and does not delete it: the dialog goes by itself once
        // closed, which the tests watch through a SafePointer.
        SxEmailSignupDialog* openDialog()
        {
            return new SxEmailSignupDialog (app.get(), [this] (const juce::URL& request) { requests.add (request); });
        }

        juce::Array<juce::URL> requests;
    };
}

TEST (NewsletterRequest, GoesOverHttpsWithTheAddressEscaped)
{
    struct Case { const char* address; };
    const Case cases[] = { { "first.last+news@example.co.uk" }, { "o'neil&co=1@example.com" }, { "x@y.z" } };

    for (const auto& c : cases)
    {
        const auto request = SubmitEmailThread::buildRequest (c.address, "InApp Email Signup:Lumivale");
        const auto text = request.toString (true);

        EXPECT_TRUE (text.startsWith ("https://www.korvane.com/style/js/newsletterparams.php?email=")) << text;
        // Nothing of the address can end the value or start another parameter.
        EXPECT_FALSE (text.fromFirstOccurrenceOf ("?", false, false).containsAnyOf ("@+'"));

        const juce::URL parsed (text);
        EXPECT_EQ (parsed.getParameterNames(), juce::StringArray ({ "email", "message" }));
        EXPECT_EQ (parsed.getParameterValues(), juce::StringArray ({ c.address, "InApp Email Signup:Lumivale" }));
    }
}

TEST (NewsletterRequest, SendsOnlyPlainAddresses)
{
    struct Case { const char* address; bool valid; };
    // The rejected rows include a missing or repeated @, a domain without a dot, a space, a line
    // break, a leading dot, an empty domain part, and a hyphen or underscore where a host name
    // allows none.
    const Case cases[] = {
        { "someone@example.com", true },
        { "first.last+news@sub.example.co.uk", true },
        { "", false },
        { "someone", false },
        { "someone@localhost", false },
        { "two@@example.com", false },
        { "a@b@example.com", false },
        { "some one@example.com", false },
        { "someone@example.com\r\nBcc: x@y.z", false },
        { ".someone@example.com", false },
        { "someone@example..com", false },
        { "someone@-example.com", false },
        { "someone@exa_mple.com", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (SubmitEmailThread::isValidAddress (c.address), c.valid) << c.address;

        // The count is read straight after the call, so a sender passed in has to be called before
        // sendInBackground returns. It also captures this local by reference and could not be
        // called later.
        int sent = 0;
        EXPECT_EQ (SubmitEmailThread::sendInBackground (c.address, "m", [&] (const juce::URL&) { ++sent; }), c.valid);
        EXPECT_EQ (sent, c.valid ? 1 : 0) << c.address;
    }
}

TEST_F (EmailSignupTest, OkSendsOneRequestAfterTheDialogHasGone)
{
    auto* dialog = openDialog();
    juce::Component::SafePointer<SxEmailSignupDialog> watch (dialog);

    EXPECT_EQ (dialog->getName(), "EmailSignup");
    // The dialog starts with its bottom edge at -1, just out of sight above the window. It comes
    // to rest at -25, where 175 of its 200 pixels show.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (250, -201, 300, 200));
    EXPECT_TRUE (dialog->isCurrentlyModal (false));

    // A click while the dialog slides in is ignored.
    dialog->getEmailBox()->setText ("reader+art@example.com");
    dialog->buttonClicked (dialog->getOkButton());
    EXPECT_TRUE (dialog->isCurrentlyModal (false));

    finishSlide (dialog->getAnimator());
    EXPECT_EQ (dialog->getY(), -25);

    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Return has already accepted the address, so this click comes while the dialog is closing and
    // must not cause a second request.
    dialog->buttonClicked (dialog->getOkButton());
    EXPECT_TRUE (requests.isEmpty());

    finishSlide (dialog->getAnimator());
    ASSERT_EQ (requests.size(), 1);
    EXPECT_EQ (requests[0].getParameterValues(), juce::StringArray ({ "reader+art@example.com", "InApp Email Signup:Lumivale" }));
    // The SafePointer turns null when the dialog is deleted, so this shows that it has gone and is
    // not merely hidden.
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_TRUE (app->controlsEnabled);
}

TEST_F (EmailSignupTest, CancelEscapeAndAMistypedAddressSendNothing)
{
    // The value 0 stands for a click on Cancel, and the other value is a key to press.
    for (const auto key : { 0, (int) juce::KeyPress::escapeKey })
    {
        auto* dialog = openDialog();
        juce::Component::SafePointer<SxEmailSignupDialog> watch (dialog);
        finishSlide (dialog->getAnimator());
        // The address is a valid one, so if nothing is sent, that is due to the cancelling and not
        // to the address check.
        dialog->getEmailBox()->setText ("reader@example.com");

        if (key == 0)
            dialog->buttonClicked (dialog->getCancelButton());
        else
            EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (key)));

        finishSlide (dialog->getAnimator());
        EXPECT_EQ (watch.getComponent(), nullptr);
    }

    auto* dialog = openDialog();
    finishSlide (dialog->getAnimator());
    dialog->getEmailBox()->setText ("reader at example");
    dialog->buttonClicked (dialog->getOkButton());

    // The dialog stays for the address to be put right, and says why.
    EXPECT_TRUE (dialog->isCurrentlyModal (false));
    bool told = false;

    for (auto* child : dialog->getChildren())
        told = told || child->getName() == "emailInvalidFadeMessage";

    EXPECT_TRUE (told);
    // A refused address must not start the slide out, as the end of that slide is what sends.
    EXPECT_FALSE (dialog->getAnimator().isAnimating (dialog));
    EXPECT_TRUE (requests.isEmpty());
}

// Opened from a menu, the dialog may come up while the window does not hold
// the keyboard; the keyboard then returns to the workspace. The address box
// takes it again: a typed address and Return sign up.
TEST_F (EmailSignupTest, TheAddressBoxHoldsTheKeyboardAndReturnSendsWhatIsTyped)
{
    // Keyboard focus needs a window that is active, so the test cannot go on without one.
    ASSERT_TRUE (showInActiveWindow());

    auto* dialog = openDialog();
    auto* box = dialog->getEmailBox();
    EXPECT_TRUE (box->hasKeyboardFocus (false));
    finishSlide (dialog->getAnimator());

    app->grabKeyboardFocus();
    // The focus has just been moved away by hand. Calling the keeper's check directly spares the
    // test a wait for it to run.
    dialog->getKeyboardKeeper().check (true);
    EXPECT_TRUE (box->hasKeyboardFocus (false));

    // The keys go to the window and not to the box, so the address arrives only if the box holds
    // the focus.
    typeIntoWindow ("reader@example.com");
    pressKeyInWindow (juce::KeyPress (juce::KeyPress::returnKey));
    finishSlide (dialog->getAnimator());
    ASSERT_EQ (requests.size(), 1);
    EXPECT_EQ (requests[0].getParameterValues()[0], "reader@example.com");
}
