/*
 * Checks how a scroller turns mouse drags into view positions, flings and glides, and how its look
 * and feel measures and paints a scroll bar. One fixture feeds hand-made mouse events straight
 * into the handlers and calls timerCallback itself, while the member now stands in for the clock,
 * so these tests never wait for real time. The other puts a scroller with a button on the test
 * window and sends its input through there. Dragging left or up raises the view position, so most
 * expected positions are the start plus the distance dragged.
 */
#include <gtest/gtest.h>
#include "UiTestFixture.h"
#include "ui/SxScroller.h"
#include "ui/SxScrollerLookAndFeel.h"

namespace
{
    // Presses, drags and releases delivered straight to the scroller's
    // handlers, with the times the test chooses.
    class MouseScript
    {
    public:
        MouseScript (juce::Component& target, juce::Point<float> pressAt, juce::int64 pressTime)
            : component (target), downPosition (pressAt), downTime (pressTime) {}

        // Each event repeats the press position and time, so a handler can work out distance and
        // duration from a single event. The last argument marks the mouse as dragged once the
        // position differs from the press.
        juce::MouseEvent at (juce::Point<float> position, juce::int64 time) const
        {
            return { juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                     &component, &component, juce::Time (time), downPosition, juce::Time (downTime), 1,
                     position != downPosition };
        }

        juce::MouseEvent press() const { return at (downPosition, downTime); }

    private:
        juce::Component& component;
        juce::Point<float> downPosition;
        juce::int64 downTime;
    };

    class SxScrollerTest : public lumivale::test::UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            scroller = std::make_unique<SxScroller> ("testScroller");
            scroller->setBounds (0, 0, 200, 100);
            content = new juce::Component();
            // With 1000 by 600 of content in a 200 by 100 view, the position can reach 800 across
            // and 500 down.
            content->setSize (1000, 600);
            // True hands the content to the viewport, which deletes it, so the raw pointer is good
            // only while the scroller lives.
            scroller->setViewedComponent (content, true);
            scroller->setScrollBarsShown (false, false);
            // Glides read this clock. A test moves them on by adding milliseconds to now and then
            // calling timerCallback.
            scroller->clock = [this] { return now; };
        }

        void TearDown() override
        {
            scroller.reset();
            UiTest::TearDown();
        }

        // A press at (100, 50) at time 1000, then one drag event, then a release.
        void dragBy (float dx, float dy, int afterMs, bool release = true)
        {
            MouseScript script (*scroller, { 100.0f, 50.0f }, 1000);
            scroller->mouseDown (script.press());
            scroller->mouseDrag (script.at ({ 100.0f + dx, 50.0f + dy }, 1000 + afterMs));

            if (release)
                scroller->mouseUp (script.at ({ 100.0f + dx, 50.0f + dy }, 1000 + afterMs));
        }

        std::unique_ptr<SxScroller> scroller;
        juce::Component* content = nullptr;
        juce::uint32 now = 5000;
    };
}

TEST_F (SxScrollerTest, APressAndASmallDragMoveNothing)
{
    scroller->setViewPosition (100, 0);
    // Five pixels stay under the drag threshold, while the 10 pixel drags further down pass it, so
    // the threshold has to lie between the two.
    dragBy (-5.0f, 0.0f, 10);

    EXPECT_EQ (scroller->getViewPositionX(), 100);
    EXPECT_FALSE (scroller->dragMoved);
    EXPECT_FALSE (scroller->isTimerRunning (SxScroller::flingTimerId));
}

TEST_F (SxScrollerTest, ADragPastTheThresholdMovesTheWholeDistanceAndFlings)
{
    scroller->setViewPosition (100, 0);
    dragBy (-20.0f, 0.0f, 10);

    // Once past the threshold the full 20 pixels count, not just the part beyond it: 100 + 20 =
    // 120.
    EXPECT_EQ (scroller->getViewPositionX(), 120);
    EXPECT_TRUE (scroller->dragMoved);
    EXPECT_TRUE (scroller->dragScrolled());
    // 20 pixels in 10 ms make 2 pixels per millisecond, positive because the view position is
    // rising.
    EXPECT_FLOAT_EQ (scroller->getVelocity(), 2.0f);
    ASSERT_TRUE (scroller->isTimerRunning (SxScroller::flingTimerId));

    scroller->timerCallback (SxScroller::flingTimerId);
    // The tick moves the view 55 pixels, from 120 to 175, and leaves the velocity at 2.0 x 0.93 =
    // 1.86.
    EXPECT_EQ (scroller->getViewPositionX(), 175);
    EXPECT_NEAR (scroller->getVelocity(), 1.86f, 1.0e-5f);
}

TEST_F (SxScrollerTest, FlingStepsFollowTheDirectionAndSlowDownToAStop)
{
    struct Case { float dx; int expectedFirstTick; };

    // 10 pixels in 10 ms give a speed of 1, which fits a first step of between 27 and 28 pixels.
    // Cutting the position to whole pixels then gives 127 going up and 72 going down, so the two
    // results are not mirror images around 100.
    for (auto c : { Case { -10.0f, 127 }, Case { 10.0f, 72 } })
    {
        scroller->setViewPosition (100, 0);
        dragBy (c.dx, 0.0f, 10);
        // The drag itself has already moved the view by 10 pixels. Going back to 100 leaves only
        // the tick's own step in the result, and must not stop the fling.
        scroller->setViewPosition (100, 0);

        scroller->timerCallback (SxScroller::flingTimerId);
        EXPECT_EQ (scroller->getViewPositionX(), c.expectedFirstTick);

        int ticks = 1;

        // The limit of 1000 ticks ends the loop if a fling never dies out, and the last check then
        // reports it.
        while (scroller->isTimerRunning (SxScroller::flingTimerId) && ticks < 1000)
        {
            scroller->timerCallback (SxScroller::flingTimerId);
            ++ticks;
        }

        EXPECT_FLOAT_EQ (scroller->getVelocity(), 0.0f);
        EXPECT_LT (ticks, 1000);
    }
}

TEST_F (SxScrollerTest, ADragThatReturnsInsideTheThresholdKeepsFollowing)
{
    scroller->setViewPosition (100, 0);
    MouseScript script (*scroller, { 100.0f, 50.0f }, 1000);
    scroller->mouseDown (script.press());
    scroller->mouseDrag (script.at ({ 80.0f, 50.0f }, 1010));
    // This is only 4 pixels from the press, less than the threshold, yet the view goes back from
    // 120 to 100 + 4 = 104. After the first move the threshold no longer applies, and the distance
    // is taken from the press, not added up drag by drag.
    scroller->mouseDrag (script.at ({ 96.0f, 50.0f }, 1020));

    EXPECT_EQ (scroller->getViewPositionX(), 104);
    EXPECT_TRUE (scroller->dragMoved);
}

TEST_F (SxScrollerTest, EachScrollerFollowsItsOwnAxisOnly)
{
    scroller->setViewPosition (100, 100);
    scroller->horizontal = false;
    // For a vertical scroller 40 pixels sideways are no drag at all, so dragMoved stays false as
    // well.
    dragBy (-40.0f, 0.0f, 10);
    EXPECT_EQ (scroller->getViewPosition(), juce::Point<int> (100, 100));
    EXPECT_FALSE (scroller->dragMoved);

    // The 40 pixels across are ignored, and the 30 upwards give 100 + 30 = 130.
    dragBy (-40.0f, -30.0f, 10);
    EXPECT_EQ (scroller->getViewPosition(), juce::Point<int> (100, 130));
}

TEST_F (SxScrollerTest, APressStopsAFlingAndAGlideWhereTheyAre)
{
    scroller->setViewPosition (100, 0);
    dragBy (-20.0f, 0.0f, 10);
    ASSERT_TRUE (scroller->isTimerRunning (SxScroller::flingTimerId));

    MouseScript script (*scroller, { 10.0f, 10.0f }, 2000);
    scroller->mouseDown (script.press());
    EXPECT_FALSE (scroller->isTimerRunning (SxScroller::flingTimerId));

    ASSERT_TRUE (scroller->animateScrollTo ({ 400, 0 }, false, true));
    // Neither the fling nor the glide got a tick before its press, so the view is still where the
    // drag left it, at 100 + 20 = 120.
    scroller->mouseDown (script.press());
    EXPECT_FALSE (scroller->isTimerRunning (SxScroller::animationTimerId));
    EXPECT_EQ (scroller->getViewPositionX(), 120);
}

TEST_F (SxScrollerTest, GlidesReachTheirTargetAfter400Milliseconds)
{
    scroller->setViewPosition (100, 0);
    // A glide to the present position has nothing to move and is refused.
    EXPECT_FALSE (scroller->animateScrollTo ({ 100, 0 }, false, true));

    ASSERT_TRUE (scroller->animateScrollTo ({ 500, 0 }, false, true));
    EXPECT_FALSE (scroller->isTimerRunning (SxScroller::flingTimerId));

    scroller->timerCallback (SxScroller::animationTimerId);   // the first tick shows the start
    EXPECT_EQ (scroller->getViewPositionX(), 100);

    now += 200;
    scroller->timerCallback (SxScroller::animationTimerId);
    // Progress follows a quarter sine wave. Half of the 400 ms gives sin (pi / 4), about 0.707, so
    // the view is at 100 + 282.8, cut to 382, already well past the midpoint of 300.
    EXPECT_EQ (scroller->getViewPositionX(), (int) (100.0f + 400.0f * std::sin (0.5f * juce::MathConstants<float>::halfPi)));
    EXPECT_TRUE (scroller->isTimerRunning (SxScroller::animationTimerId));

    now += 200;
    scroller->timerCallback (SxScroller::animationTimerId);
    EXPECT_EQ (scroller->getViewPositionX(), 500);
    EXPECT_FALSE (scroller->isTimerRunning (SxScroller::animationTimerId));
}

TEST_F (SxScrollerTest, AGlidePastTheEndStopsAtTheEndAndIsRefusedThere)
{
    scroller->setViewPosition (800, 0);   // the last position: 1000 - 200
    // The target is limited to 800 before it is compared with the present position, so nothing is
    // left to move.
    EXPECT_FALSE (scroller->animateScrollTo ({ 5000, 0 }, false, true));

    scroller->setViewPosition (700, 0);
    ASSERT_TRUE (scroller->animateScrollTo ({ 5000, 0 }, false, true));
    scroller->timerCallback (SxScroller::animationTimerId);
    // A single late tick is enough: with the whole 400 ms gone the view lands on the end, 100
    // pixels on.
    now += 400;
    scroller->timerCallback (SxScroller::animationTimerId);
    EXPECT_EQ (scroller->getViewPositionX(), 800);
}

TEST_F (SxScrollerTest, WithoutContentAGlideIsRefused)
{
    SxScroller empty ("empty");
    EXPECT_FALSE (empty.animateScrollTo ({ 10, 10 }, false, false));
}

TEST_F (SxScrollerTest, DragScrollingSwitchedOffIgnoresTheMouse)
{
    scroller->setViewPosition (100, 0);
    scroller->dragScrollEnabled = false;
    // 50 pixels would pass the threshold, so only the switch holds the view still.
    dragBy (-50.0f, 0.0f, 10);

    EXPECT_EQ (scroller->getViewPositionX(), 100);
    EXPECT_FALSE (scroller->isTimerRunning (SxScroller::flingTimerId));
}

TEST_F (SxScrollerTest, TheListenerHearsEveryMove)
{
    struct Listener : SxScrollerCallback
    {
        void visibleAreaChanged (SxScroller*, const juce::Rectangle<int>& area) override { areas.add (area); }
        juce::Array<juce::Rectangle<int>> areas;
    } listener;

    scroller->callback = &listener;
    scroller->setViewPosition (30, 0);
    ASSERT_FALSE (listener.areas.isEmpty());
    EXPECT_EQ (listener.areas.getLast(), juce::Rectangle<int> (30, 0, 200, 100));
    // The listener is a local that ends before TearDown destroys the scroller, so the scroller
    // must not keep the pointer.
    scroller->callback = nullptr;
}

TEST (SxScrollerLookAndFeel, ThinBarsHaveAThumbOfTwiceTheirWidth)
{
    SxScrollerLookAndFeel lookAndFeel;
    juce::ScrollBar bar (true);
    bar.setBounds (0, 0, 10, 200);

    EXPECT_EQ (lookAndFeel.getMinimumScrollbarThumbSize (bar), 20);
    EXPECT_EQ (lookAndFeel.getDefaultScrollbarWidth(), 0);
    EXPECT_EQ (lookAndFeel.getScrollbarButtonSize (bar), 12);

    // Slot indent 0, thumb indent 1: the thumb spans columns 1 to 8.
    juce::Image image (juce::Image::ARGB, 10, 200, true);
    {
        // The Graphics ends with this block, so the drawing is complete before the pixels are
        // read.
        juce::Graphics g (image);
        bar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white);
        // With a transparent background the alpha of a pixel comes from the thumb alone.
        bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
        lookAndFeel.drawScrollbar (g, bar, 0, 0, 10, 200, true, 50, 100, false, false);
    }

    // The outline's hairline may touch the neighbouring columns faintly.
    EXPECT_LT (image.getPixelAt (0, 100).getAlpha(), 40);
    EXPECT_GT (image.getPixelAt (1, 100).getAlpha(), 100);
    EXPECT_GT (image.getPixelAt (8, 100).getAlpha(), 100);
    EXPECT_LT (image.getPixelAt (9, 100).getAlpha(), 40);
    // The thumb begins at row 50, so row 40 shows only the transparent background.
    EXPECT_EQ (image.getPixelAt (5, 40).getAlpha(), 0);
    // Rounded ends: the corner of the thumb's box stays clear.
    EXPECT_LT (image.getPixelAt (1, 51).getAlpha(), 128);
}

namespace
{
    // A scroller on the test window, its content carrying one button.
    class SxScrollerWindowTest : public lumivale::test::UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            scroller = new SxScroller ("windowScroller");
            app->addAndMakeVisible (scroller);
            scroller->setBounds (50, 50, 300, 100);

            auto* content = new juce::Component();
            content->setSize (1000, 100);
            button = new juce::TextButton ("contentButton");
            // With the view at 0 the button covers 70 to 170 across and 70 to 110 down on the main
            // component, which is where the tests aim.
            button->setBounds (20, 20, 100, 40);
            button->onClick = [this] { ++clicks; };
            content->addAndMakeVisible (button);
            scroller->setViewedComponent (content, true);
            // True includes nested children, so a press that lands on the button reaches the
            // scroller too and can start a drag.
            content->addMouseListener (scroller, true);
            scroller->setScrollBarsShown (false, false);
            showInWindow();
        }

        SxScroller* scroller = nullptr;
        juce::TextButton* button = nullptr;
        int clicks = 0;
    };
}

TEST_F (SxScrollerWindowTest, ADragThatStartsOnAButtonScrollsWithoutClickingIt)
{
    press (*app, { 100, 90 });
    drag (*app, { 90, 90 });
    drag (*app, { 60, 90 });
    EXPECT_EQ (scroller->getViewPositionX(), 40);
    // With the view at 40 the button spans 30 to 130 on the main component, so this release is
    // still over it. Only the drag keeps it from counting as a click.
    release (*app, { 60, 90 });

    EXPECT_EQ (clicks, 0);
    EXPECT_TRUE (scroller->dragMoved);

    // Clicks are taken again after the drag: a still press and release clicks.
    scroller->setViewPosition (0, 0);
    click (*app, { 100, 90 });
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (scroller->dragMoved);
}

TEST_F (SxScrollerWindowTest, DraggingTheScrollBarMovesTheBarNotTheContent)
{
    scroller->getViewedComponent()->setSize (300, 1000);
    scroller->horizontal = false;
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    auto& bar = scroller->getVerticalScrollBar();
    ASSERT_TRUE (bar.isVisible());

    const auto thumbTop = app->getLocalPoint (&bar, juce::Point<int> (5, 20));
    press (*app, thumbTop);
    drag (*app, thumbTop + juce::Point<int> (0, 30));
    release (*app, thumbTop + juce::Point<int> (0, 30));
    runPendingMessages();   // the bar tells the viewport asynchronously

    // Dragging the content down by 30 would ask for a lower position and stay at 0. The same drag
    // on the bar covers far more of the 1000 pixel content, so the limit of 400 tells the two
    // apart.
    EXPECT_GT (scroller->getViewPositionY(), 400);
    EXPECT_FALSE (scroller->dragMoved);
}
