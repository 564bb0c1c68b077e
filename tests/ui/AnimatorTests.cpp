/*
 * Checks the easing curves as plain functions, then the component animators that move and fade
 * components along them. The fixture replaces the animator's clock with a counter, and its tick
 * helper advances that counter and calls the timer callback directly, so a test can choose the
 * exact elapsed time of a step. Expected positions in mid-animation come from easeValue itself,
 * which ties the animator to the curve tests at the top. Change messages arrive asynchronously, so
 * tests that count them pump the message queue first.
 */
#include "UiTestFixture.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/EaseValue.h"
#include "ui/SxComponent.h"

using lumivale::test::UiTest;

TEST (EaseValue, EveryCurveRunsFromStartToEnd)
{
    // The arguments after the type are time, start, change and duration, so a curve from 40 with a
    // change of -256 has to end at -216.
    for (int type = 0; type < 18; ++type)
    {
        EXPECT_NEAR (easeValue (type, 0.0f, 40.0f, -256.0f, 300.0f), 40.0f, 1.0e-3f) << "type " << type;
        EXPECT_NEAR (easeValue (type, 300.0f, 40.0f, -256.0f, 300.0f), -216.0f, 1.0e-2f) << "type " << type;
    }

    // A type outside 0 to 17 gives plain 0, not the start value of 40.
    EXPECT_EQ (easeValue (18, 150.0f, 40.0f, -256.0f, 300.0f), 0.0f);
    EXPECT_EQ (easeValue (-1, 0.0f, 40.0f, 10.0f, 300.0f), 0.0f);
}

TEST (EaseValue, BackCurvesLeaveTheRange)
{
    float lowestOut = 0.0f, highestIn = 0.0f;

    for (int t = 0; t <= 300; ++t)
    {
        // The change is negative, so the overshoot of the out curve shows as a minimum below -256,
        // while the first backward swing of the in curve shows as a maximum above 0.
        lowestOut = std::min (lowestOut, easeValue (10, (float) t, 0.0f, -256.0f, 300.0f));
        highestIn = std::max (highestIn, easeValue (9, (float) t, 0.0f, -256.0f, 300.0f));
    }

    EXPECT_NEAR (lowestOut, -256.0f - 26.0f, 1.5f) << "back out overshoots by about a tenth";
    EXPECT_GT (highestIn, 20.0f) << "back in first moves away";

    // Type 1 is a quarter sine wave, so half the time gives sin (pi / 4). Type 5 is at a quarter
    // of its time here, and 2 * 0.25 * 0.25 = 0.125.
    EXPECT_NEAR (easeValue (1, 150.0f, 0.0f, 1.0f, 300.0f), std::sin (juce::MathConstants<float>::pi / 4.0f), 1.0e-6f);
    EXPECT_NEAR (easeValue (5, 75.0f, 0.0f, 1.0f, 300.0f), 0.125f, 1.0e-6f);
}

namespace
{
    class AnimatorTest : public UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            // The lambda reads now at each call, so advancing the field is enough to move the
            // animator's time.
            animator.clock = [this] { return now; };
            parent.setSize (400, 400);
            parent.addAndMakeVisible (panel);
            panel.setBounds (10, 20, 100, 50);
        }

        void TearDown() override
        {
            // Tasks end before the components leave the parent, so none is pending when the base
            // class tears down.
            animator.cancelAllAnimations (false);
            parent.removeAllChildren();
            UiTest::TearDown();
        }

        void tick (juce::uint32 milliseconds)
        {
            // Time has to move before the callback runs, because the callback works out its
            // progress from the clock.
            now += milliseconds;
            animator.timerCallback();
        }

        juce::uint32 now = 5000;
        // Declared after now, which its clock reads, and before the components, which are
        // therefore destroyed first.
        EaseComponentAnimator animator;
        juce::Component parent, panel;
    };

    struct ChangeCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };
}

TEST_F (AnimatorTest, SlideFollowsTheCurveAndEndsAtItsDestination)
{
    // Gives the panel a positioner, so that the check after animateComponent can show that the
    // animator removes it.
    sx::setBounds (panel, "10, 20, left + 100, top + 50");
    const juce::Rectangle<int> destination (10, 300, 100, 50);

    animator.animateComponent (&panel, destination, 1.0f, 300, false, 10, 0.5, 0.5);
    EXPECT_EQ (panel.getPositioner(), nullptr) << "a bounds expression would pull it back";
    EXPECT_TRUE (animator.isAnimating (&panel));
    EXPECT_TRUE (animator.isTimerRunning());

    tick (150);
    // The slide starts at 20 and covers 300 - 20 = 280, here at 150 of its 300 ms.
    const float top = easeValue (10, 150.0f, 20.0f, 280.0f, 300.0f);
    EXPECT_EQ (panel.getY(), (int) top);
    // The top is cut down to a whole pixel and the bottom is rounded up, so the panel is 51 high
    // whenever top has a fraction.
    EXPECT_EQ (panel.getHeight(), (int) std::ceil (top + 50.0f) - (int) top);

    // 150 + 200 = 350 ms is past the end, where the bounds must be the exact destination and not
    // an eased value.
    tick (200);
    EXPECT_EQ (panel.getBounds(), destination);
    EXPECT_FALSE (animator.isAnimating (&panel));
    EXPECT_FALSE (animator.isTimerRunning());
}

TEST_F (AnimatorTest, RetargetingRestartsFromWhereTheComponentIsWithoutANewTask)
{
    ChangeCounter counter;
    animator.addChangeListener (&counter);

    animator.animateComponent (&panel, { 200, 20, 100, 50 }, 1.0f, 400, false, 0, 1.0, 1.0);
    tick (200);
    // The message about the new task is only queued until the loop runs.
    runPendingMessages();
    EXPECT_EQ (counter.count, 1);

    const int reached = panel.getX();
    EXPECT_GT (reached, 10);
    EXPECT_LT (reached, 200);

    animator.animateComponent (&panel, { reached, 250, 100, 50 }, 1.0f, 400, false, 1, 1.0, 1.0);
    // Time counts from the second call, so this is 100 of 400 ms and not 300. The vertical move
    // starts at the panel's current 20 and covers 230.
    tick (100);
    EXPECT_EQ (panel.getX(), reached) << "the new destination replaces the old one";
    EXPECT_EQ (panel.getY(), (int) easeValue (1, 100.0f, 20.0f, 230.0f, 400.0f));

    runPendingMessages();
    EXPECT_EQ (counter.count, 1) << "no second task";

    tick (400);
    runPendingMessages();
    EXPECT_EQ (counter.count, 2) << "the task's end";
    animator.removeChangeListener (&counter);
}

TEST_F (AnimatorTest, AFadeRunsItsWholeDurationAndAMoveMayEndEarly)
{
    // A right edge rounded up reaches a one-pixel wider destination at once.
    animator.animateComponent (&panel, { 10, 20, 101, 50 }, 1.0f, 1000, false, 1, 1.0, 1.0);
    // After 10 of 1000 ms the sine curve has taken the right edge from 110 to about 110.016, which
    // rounds up to 111, the right edge of the destination.
    tick (10);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (10, 20, 101, 50));
    EXPECT_FALSE (animator.isAnimating (&panel)) << "eased bounds equal to the destination end the move";

    // The bounds already match, so only the unfinished alpha keeps this task alive: it still runs
    // at 200 ms and is over at 310.
    animator.animateComponent (&panel, panel.getBounds(), 0.0f, 300, false, 1, 1.0, 1.0);
    tick (200);
    EXPECT_TRUE (animator.isAnimating (&panel));
    EXPECT_GT (panel.getAlpha(), 0.0f);
    tick (110);
    EXPECT_FALSE (animator.isAnimating (&panel));
    EXPECT_EQ (panel.getAlpha(), 0.0f);
}

TEST_F (AnimatorTest, FadesStartFromZeroAndSkipHiddenComponents)
{
    panel.setAlpha (0.5f);
    animator.fadeIn (&panel, 200);
    EXPECT_EQ (panel.getAlpha(), 0.0f) << "a fade in restarts from nothing";
    tick (100);
    // A component keeps its alpha in steps of 1/255.
    EXPECT_NEAR (panel.getAlpha(), easeValue (0, 100.0f, 0.0f, 1.0f, 200.0f), 1.0f / 255.0f);
    tick (150);
    EXPECT_EQ (panel.getAlpha(), 1.0f);

    panel.setVisible (false);
    animator.fadeOut (&panel, 200);
    EXPECT_FALSE (animator.isAnimating (&panel)) << "nothing to fade";
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (AnimatorTest, AFadeOutLeavesAProxyThatOutlivesTheComponent)
{
    showInWindow();
    app->addAndMakeVisible (parent);
    parent.setBounds (0, 0, 400, 400);

    auto* doomed = new juce::Component();
    parent.addAndMakeVisible (doomed);
    doomed->setBounds (50, 50, 40, 40);

    animator.fadeOut (doomed, 300);
    EXPECT_FALSE (doomed->isVisible());
    EXPECT_EQ (parent.getNumChildComponents(), 3) << "the panel, the hidden component and its proxy";
    // The proxy is placed directly behind the component it stands for, one index lower.
    auto* proxy = parent.getChildComponent (parent.getIndexOfChildComponent (doomed) - 1);
    EXPECT_EQ (proxy->getBounds(), doomed->getBounds());

    delete doomed;
    tick (150);
    EXPECT_LT (proxy->getAlpha(), 1.0f) << "the proxy goes on fading";
    tick (200);
    EXPECT_FALSE (animator.isAnimating (nullptr));
    EXPECT_EQ (parent.getNumChildComponents(), 1) << "the proxy went with its task";
    // The parent is a fixture member, so it leaves the app before the app is torn down.
    app->removeChildComponent (&parent);
}

TEST_F (AnimatorTest, DeletedComponentEndsItsTask)
{
    auto* doomed = new juce::Component();
    parent.addAndMakeVisible (doomed);
    animator.animateComponent (doomed, { 100, 100, 10, 10 }, 1.0f, 300, false, 0, 1.0, 1.0);
    // The task must notice that its component is gone: the next callback drops it, and with no
    // task left the timer stops.
    delete doomed;
    tick (10);
    EXPECT_FALSE (animator.isTimerRunning());
}

TEST_F (AnimatorTest, LinkedComponentKeepsItsBottomOnTheOtherTop)
{
    EaseComponentAnimatorLinkedBottomToTopComponent linkedAnimator;
    linkedAnimator.clock = [this] { return now; };

    juce::Component below;
    parent.addAndMakeVisible (below);
    below.setBounds (10, 200, 100, 100);
    // The panel's bottom starts at 100 + 100 = 200, exactly the top of the component below.
    panel.setBounds (10, 100, 100, 100);

    linkedAnimator.animateLinkedComponent (&panel, { 10, 40, 100, 100 }, 1.0f, 200, false, 1, 1.0, 1.0, &below);
    EXPECT_EQ (linkedAnimator.getLinkedComponent(), &below);

    now += 100;
    linkedAnimator.timerCallback();
    EXPECT_LT (panel.getY(), 100);
    EXPECT_EQ (panel.getBottom(), 200) << "the bottom stays on the linked top";

    now += 200;
    linkedAnimator.timerCallback();
    // The panel rises from 100 to 40, so the 60 pixels are added to the requested height of 100
    // and the bottom stays at 200.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (10, 40, 100, 160)) << "taller by what it rose";
    parent.removeChildComponent (&below);
}

TEST_F (AnimatorTest, CancellingMovesEverythingToItsEnd)
{
    juce::Component other;
    parent.addAndMakeVisible (other);

    animator.animateComponent (&panel, { 0, 0, 20, 20 }, 0.5f, 300, false, 0, 1.0, 1.0);
    animator.animateComponent (&other, { 30, 30, 20, 20 }, 1.0f, 300, false, 0, 1.0, 1.0);
    // Passing true applies the final bounds and alpha at once, without any tick, and removes the
    // tasks.
    animator.cancelAllAnimations (true);

    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 20, 20));
    EXPECT_NEAR (panel.getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_EQ (other.getBounds(), juce::Rectangle<int> (30, 30, 20, 20));
    EXPECT_FALSE (animator.isAnimating (&panel));
    parent.removeChildComponent (&other);
}
