/*
 * Takes the alert panels and the fading message through their whole life: appearing, answering,
 * reporting and deleting themselves. The tests step through it by hand, ending slides with
 * endSlide() and calling timerCallback() with the timer ids, so that they don't depend on real
 * time. An AlertListener records who reported and whether a modal component was left at that
 * moment. SafePointers show when an object has really been deleted, which may need the pending
 * messages to run first.
 */
#include <gtest/gtest.h>
#include "UiTestFixture.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxAlertFadeMessage.h"
#include "ui/SxPluginAlertComponent.h"

namespace
{
    // Hears the alerts' reports and notes whether anything was still modal then.
    struct AlertListener : SxControlChangedCallback
    {
        void controlChanged (juce::Component* sender) override
        {
            senders.add (sender);
            modalWhenTold = juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
        }

        juce::Array<juce::Component*> senders;
        // Starts as true, so false can come only from a report made when nothing was modal.
        bool modalWhenTold = true;
    };

    class SxAlertTest : public lumivale::test::UiTest
    {
    protected:
        // Puts the sliding component at its final position instead of waiting, then runs the
        // messages that are due. Until this has been done after opening, an alert takes neither OK
        // nor its keys.
        static void endSlide (EaseComponentAnimator& animator)
        {
            animator.cancelAllAnimations (true);
            runPendingMessages();
        }

        AlertListener listener;
    };
}

TEST_F (SxAlertTest, TheAlertSlidesInAndStaysCentred)
{
    auto* alert = new SxAlertComponent ("saveFailedAlert", "Could not save", "The disk is full.", &listener);

    EXPECT_EQ (alert->getParentComponent(), app.get());
    // The constructor puts the alert on the app by itself, centred at (800 - 600) / 2 = 100. With
    // a height of 200, a y of -201 keeps it just out of sight above the window.
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (100, -201, 600, 200));
    EXPECT_TRUE (alert->isCurrentlyModal (false));
    EXPECT_EQ (alert->getTimerInterval (SxAlertComponent::pinTimerId), 300);

    endSlide (alert->getAnimator());
    // At rest the top 25 stay hidden above the window's edge.
    EXPECT_EQ (alert->getY(), -25);
    EXPECT_EQ (alert->getOkButton()->getBounds(), juce::Rectangle<int> (251, 149, 97, 31));

    // Once the pin callback has run, the alert follows the window without further calls: at a
    // width of 1000 its x is (1000 - 600) / 2 = 200.
    alert->timerCallback (SxAlertComponent::pinTimerId);
    app->setSize (1000, 700);
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (200, -25, 600, 200));
}

TEST_F (SxAlertTest, ReturnOrEscapePressOk)
{
    showInWindow();

    // The program is the active one, as when the user caused the alert.
    app->toFront (true);

    // A loaded display server may take a while to hand over the focus.
    for (int i = 0; i < 250 && ! juce::Process::isForegroundProcess(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // The focus checks below need the program in front. The wait above gives up after about 250 *
    // 20 ms = 5 s, and the test then stops here.
    ASSERT_TRUE (juce::Process::isForegroundProcess());

    for (auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        auto* alert = new SxAlertComponent ("saveFailedAlert", "Could not save", "The disk is full.", &listener);
        EXPECT_TRUE (alert->hasKeyboardFocus (false));

        // While it slides in the key is not its own: it travels on to the window.
        EXPECT_FALSE (alert->keyPressed (juce::KeyPress ('x')));
        EXPECT_FALSE (alert->keyPressed (juce::KeyPress (key)));
        endSlide (alert->getAnimator());
        EXPECT_TRUE (alert->keyPressed (juce::KeyPress (key)));
        EXPECT_TRUE (alert->isTimerRunning (SxAlertComponent::reportTimerId)) << key;

        // Driven by hand below: on a slow machine the real timers could fire too.
        alert->stopTimer (SxAlertComponent::reportTimerId);
        alert->stopTimer (SxAlertComponent::deleteTimerId);
        endSlide (alert->getAnimator());
        // Report comes before delete, in the order in which the real timers would fire.
        alert->timerCallback (SxAlertComponent::reportTimerId);
        alert->timerCallback (SxAlertComponent::deleteTimerId);
        runPendingMessages();
    }

    // One report for each of the two keys.
    EXPECT_EQ (listener.senders.size(), 2);
}

TEST_F (SxAlertTest, OkReportsOnceAfterTheAlertHasGone)
{
    auto* alert = new SxAlertComponent ("saveFailedAlert", "Could not save", "The disk is full.", &listener);
    // Becomes null once the alert is deleted, which the plain pointer could not show.
    juce::Component::SafePointer<SxAlertComponent> watch (alert);

    // During the slide-in OK does nothing.
    alert->buttonClicked (alert->getOkButton());
    EXPECT_FALSE (alert->isTimerRunning (SxAlertComponent::reportTimerId));
    endSlide (alert->getAnimator());

    alert->buttonClicked (alert->getOkButton());
    // A second press during the slide-out must not lead to a second report.
    alert->buttonClicked (alert->getOkButton());
    EXPECT_TRUE (alert->isCurrentlyModal (false));
    // The report is due at 300 and the deletion at 600, so the listener is handed a sender that
    // still exists.
    EXPECT_EQ (alert->getTimerInterval (SxAlertComponent::reportTimerId), 300);
    EXPECT_EQ (alert->getTimerInterval (SxAlertComponent::deleteTimerId), 600);

    // Driven by hand below: on a slow machine the real timers could fire too.
    alert->stopTimer (SxAlertComponent::reportTimerId);
    alert->stopTimer (SxAlertComponent::deleteTimerId);
    endSlide (alert->getAnimator());
    // Another late press, now after the slide-out has ended but before the report. It must change
    // nothing either.
    alert->buttonClicked (alert->getOkButton());
    alert->timerCallback (SxAlertComponent::reportTimerId);
    EXPECT_EQ (listener.senders, juce::Array<juce::Component*> ({ alert }));
    // The modal state ends before the listener is called, so a listener can open another alert or
    // panel without this one in the way.
    EXPECT_FALSE (listener.modalWhenTold);
    EXPECT_TRUE (app->controlsEnabled);
    EXPECT_NE (watch.getComponent(), nullptr);

    alert->timerCallback (SxAlertComponent::deleteTimerId);
    runPendingMessages();
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (listener.senders.size(), 1);
}

TEST_F (SxAlertTest, AnAlertWithoutListenerClosesQuietly)
{
    auto* alert = new SxAlertComponent ("infoAlert", "Done", "Saved.", nullptr);
    juce::Component::SafePointer<SxAlertComponent> watch (alert);
    endSlide (alert->getAnimator());

    alert->buttonClicked (alert->getOkButton());
    // With a null listener the report step has nobody to tell, but it still has to end the modal
    // state, as the count at the end shows.
    alert->timerCallback (SxAlertComponent::reportTimerId);
    alert->timerCallback (SxAlertComponent::deleteTimerId);
    runPendingMessages();

    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (SxAlertTest, OkClickedThroughTheWindowStartsTheSlideOut)
{
    showInWindow();
    auto* alert = new SxAlertComponent ("saveFailedAlert", "Could not save", "The disk is full.", &listener);
    endSlide (alert->getAnimator());

    // The click goes through the window instead of calling buttonClicked(), which shows that the
    // button of a modal alert can be reached by the mouse.
    click (*alert->getOkButton(), { 40, 15 });
    EXPECT_TRUE (alert->getAnimator().isAnimating (alert));
    EXPECT_TRUE (alert->isTimerRunning (SxAlertComponent::reportTimerId));
}

TEST_F (SxAlertTest, ThePluginAlertAnswersEachButtonInItsOwnTime)
{
    // Button 3 is Escape, which answers as Cancel.
    struct Case { int button; int timerId; bool deleted; };

    // A timer id of 0 means that there is no wait: Apply reports within the click itself. Quit
    // reports from its timer, and neither of them deletes the alert. Cancel and Escape report from
    // a timer and then delete it.
    for (auto c : { Case { 0, 0, false }, Case { 1, SxPluginAlertComponent::reportQuitTimerId, false },
                    Case { 2, SxPluginAlertComponent::reportCancelTimerId, true },
                    Case { 3, SxPluginAlertComponent::reportCancelTimerId, true } })
    {
        listener.senders.clear();
        auto* alert = new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?",
                                                  "Plugin is active, would you like to Quit or Apply?", &listener);
        juce::Component::SafePointer<SxPluginAlertComponent> watch (alert);
        endSlide (alert->getAnimator());

        EXPECT_EQ (alert->getApplyButton()->getBounds(), juce::Rectangle<int> (473, 135, 97, 31));
        EXPECT_EQ (alert->getQuitButton()->getBounds(), juce::Rectangle<int> (366, 135, 97, 31));
        EXPECT_EQ (alert->getCancelButton()->getBounds(), juce::Rectangle<int> (194, 135, 97, 31));

        juce::Button* buttons[] = { alert->getApplyButton(), alert->getQuitButton(), alert->getCancelButton() };
        // Apply and Quit name their button as the sender, Cancel and Escape the alert itself. Case
        // 3 has no entry in the array, and the test for 2 and above keeps it from being read
        // there.
        juce::Component* expectedSender = c.button >= 2 ? static_cast<juce::Component*> (alert) : buttons[c.button];

        if (c.button == 3)
        {
            // Return is not taken here, unlike in the plain alert, so none of the three answers
            // can be given with it by accident.
            EXPECT_FALSE (alert->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
            EXPECT_TRUE (alert->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
            // A repeated Escape is still used up by the alert, but it must not add a second
            // report.
            EXPECT_TRUE (alert->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        }
        else
        {
            alert->buttonClicked (buttons[c.button]);
            alert->buttonClicked (buttons[c.button]);
        }

        // This alert stops being modal with the answer itself, whereas the plain alert stays modal
        // until its report.
        EXPECT_FALSE (alert->isCurrentlyModal (false));

        if (c.timerId != 0)
        {
            // No messages have run since the answer, so the real timer can't have reported yet.
            EXPECT_TRUE (listener.senders.isEmpty());
            EXPECT_EQ (alert->getTimerInterval (c.timerId), 300);
            alert->timerCallback (c.timerId);
        }

        EXPECT_EQ (listener.senders, juce::Array<juce::Component*> ({ expectedSender }));

        if (c.deleted)
        {
            alert->timerCallback (SxPluginAlertComponent::deleteTimerId);
            runPendingMessages();
        }

        EXPECT_EQ (watch.getComponent() == nullptr, c.deleted);
    }
}

// An alert that comes while a window of its own is modal (a file panel, a
// question) waits until that window has closed: made modal at once, it lay
// under the window out of sight and took every click and key.
TEST_F (SxAlertTest, AnAlertWaitsWhileAWindowOfItsOwnIsModal)
{
    keyboardTurn = lumivale::test::takeKeyboardTurn();
    for (const bool plugin : { false, true })
    {
        juce::AlertWindow question ("Replace?", "A question in a window of its own.", juce::MessageBoxIconType::QuestionIcon);
        // The question has to be modal before the alert is made, as that is the state which the
        // alert must wait out.
        question.enterModalState (false);

        SxAlertComponent* alert = nullptr;
        SxPluginAlertComponent* pluginAlert = nullptr;
        // The same object as whichever of the two pointers is set. It serves the checks that need
        // just a juce::Component, while the timer ids and isShown() need the exact type.
        juce::Component* shownAlert = nullptr;

        if (plugin)
            shownAlert = pluginAlert = new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?", "Plugin is active.", &listener);
        else
            shownAlert = alert = new SxAlertComponent ("saveFailedAlert", "Could not save", "The disk is full.", &listener);

        // Runs the show timer's callback by hand. The alert looks there whether it may appear, so
        // each call is one more attempt.
        const auto look = [&]
        {
            if (plugin)
                pluginAlert->timerCallback (SxPluginAlertComponent::showTimerId);
            else
                alert->timerCallback (SxAlertComponent::showTimerId);
        };
        const auto isShown = [&] { return plugin ? pluginAlert->isShown() : alert->isShown(); };

        look();
        EXPECT_FALSE (isShown()) << plugin;
        EXPECT_FALSE (shownAlert->isCurrentlyModal (false)) << plugin;
        // While it waits, the alert stays above the window's edge and the app's controls remain
        // usable.
        EXPECT_EQ (shownAlert->getY(), -201) << plugin;
        EXPECT_TRUE (app->controlsEnabled) << plugin;

        question.exitModalState (0);
        look();
        EXPECT_TRUE (isShown()) << plugin;
        EXPECT_TRUE (shownAlert->isCurrentlyModal (false)) << plugin;
        // Ends the alert's modal state, so that the next round doesn't begin with this one still
        // modal.
        app->exitModalPanel (shownAlert);
        runPendingMessages();
    }
}

TEST_F (SxAlertTest, AFadeMessageComesStaysGoesAndDeletesItself)
{
    auto* message = new SxAlertFadeMessage ("registeredMessage", "Registered", 800);
    juce::Component::SafePointer<SxAlertFadeMessage> watch (message);

    EXPECT_EQ (message->getBounds(), app->getLocalBounds());
    EXPECT_EQ (message->getAlpha(), 0.0f);
    ASSERT_TRUE (message->isTimerRunning (SxAlertFadeMessage::fadeInTimerId));

    // Each step arms the timer of the next: the constructor that of the fade-in, the fade-in that
    // of the fade-out, and the fade-out that of the deletion. The callbacks therefore have to be
    // called in this order.
    message->timerCallback (SxAlertFadeMessage::fadeInTimerId);
    EXPECT_TRUE (message->getAnimator().isAnimating (message));
    EXPECT_EQ (message->getTimerInterval (SxAlertFadeMessage::fadeOutTimerId), 2300);

    message->getAnimator().cancelAllAnimations (true);
    EXPECT_EQ (message->getAlpha(), 1.0f);

    message->timerCallback (SxAlertFadeMessage::fadeOutTimerId);
    // The deletion waits for the 800 given to the constructor, so the message is not removed at
    // the start of its fade-out.
    EXPECT_EQ (message->getTimerInterval (SxAlertFadeMessage::deleteTimerId), 800);
    message->timerCallback (SxAlertFadeMessage::deleteTimerId);
    runPendingMessages();
    EXPECT_EQ (watch.getComponent(), nullptr);
}

TEST_F (SxAlertTest, APressRemovesAFadeMessageAtOnce)
{
    showInWindow();
    auto* message = new SxAlertFadeMessage ("registeredMessage", "Registered", 800);
    juce::Component::SafePointer<SxAlertFadeMessage> watch (message);
    message->timerCallback (SxAlertFadeMessage::fadeInTimerId);

    press (*message, { 400, 300 });
    EXPECT_FALSE (message->isVisible());
    // The pending fade-out has to be stopped, or it would go on with a message that was already
    // dismissed.
    EXPECT_FALSE (message->isTimerRunning (SxAlertFadeMessage::fadeOutTimerId));
    // The release is still sent to the message, so a press may hide it at once but must leave the
    // deletion until later.
    release (*message, { 400, 300 });
    runPendingMessages();
    EXPECT_EQ (watch.getComponent(), nullptr);
}
