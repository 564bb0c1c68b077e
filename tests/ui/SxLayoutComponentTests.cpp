/*
 * Checks the scrolling container that wraps a layout controller: the width it leaves for its rows,
 * the height of the inner component inside the scroller, and which children it refreshes. Rows are
 * added first, and layoutControls then stacks them in the controller, whose content height plus 5
 * becomes the inner height. A change of visibility goes through the controller's registered
 * controls and relayoutAnimated. Time is replaced by a counter, and timer callbacks are called by
 * hand, so no test waits for an animation.
 */
#include <gtest/gtest.h>
#include "UiTestFixture.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxLayoutController.h"
#include "ui/SxScroller.h"

namespace
{
    // A control bound to nothing that counts its refreshes.
    class CountingControl : public SxComponent
    {
    public:
        explicit CountingControl (int height) : SxComponent ("countingControl") { setSize (100, height); }
        void refreshFromModel() override { ++refreshes; }
        int refreshes = 0;
    };

    class SxLayoutComponentTest : public lumivale::test::UiTest
    {
    protected:
        // The container has no parent, so its bounds must be set here. The caller owns it, and it
        // comes with a scroll bar.
        std::unique_ptr<SxLayoutComponent> makeContainer (bool fullWidth, int width = 300, int height = 400)
        {
            auto container = std::make_unique<SxLayoutComponent> (fullWidth, true);
            container->setBounds (0, 0, width, height);
            return container;
        }
    };
}

TEST_F (SxLayoutComponentTest, AnEmptyContainerHoldsOnlyItsMargins)
{
    auto container = makeContainer (true);
    container->layoutAndResize();
    // A new container starts with a top margin of 10, and 5 are added below the content.
    EXPECT_EQ (container->getInnerComponent()->getHeight(), 10 + 5);

    // Sets the gap to -3 and the top margin to 3. Without rows there is no gap to count, which
    // leaves 3 + 5.
    container->rebuild (-3, 3);
    EXPECT_EQ (container->getInnerComponent()->getHeight(), 3 + 5);
    EXPECT_EQ (container->getScroller()->getName(), "SxLayoutComponentScroller");
    EXPECT_EQ (container->getInnerComponent()->getName(), "SxLayoutComponentScrollerInsideComponent");
    EXPECT_FALSE (container->getScroller()->horizontal);
}

TEST_F (SxLayoutComponentTest, ContentLeavesRoomForTheScrollBarUnlessFullWidth)
{
    auto narrow = makeContainer (false);
    narrow->layoutAndResize();
    EXPECT_EQ (narrow->getScroller()->getBounds(), juce::Rectangle<int> (0, 0, 300, 400));
    // Eight pixels are left for the scroll bar: 300 - 8 = 292.
    EXPECT_EQ (narrow->getInnerComponent()->getWidth(), 292);
    // Inset by 5 on the left and 8 on the right: 292 - 5 - 8 = 279.
    EXPECT_EQ (narrow->getController()->getBounds(), juce::Rectangle<int> (5, 0, 279, 15));

    auto wide = makeContainer (true);
    wide->layoutAndResize();
    EXPECT_EQ (wide->getInnerComponent()->getWidth(), 300);
    EXPECT_EQ (wide->getController()->getBounds(), juce::Rectangle<int> (0, 0, 300, 15));
}

TEST_F (SxLayoutComponentTest, TheInnerComponentFollowsTheStackedRows)
{
    auto container = makeContainer (false);
    container->rebuild (-3, 3);
    auto* a = new CountingControl (44);
    auto* b = new CountingControl (34);
    container->addFullWidthControl (a);
    container->addControl (b);
    container->layoutControls();

    // 3 + 44 - 3 + 34 - 3 = 75, as the gap is also counted after the last row. The inner component
    // adds its 5 below.
    EXPECT_EQ (container->getController()->getContentHeight(), 75);
    EXPECT_EQ (container->getInnerComponent()->getHeight(), 80);
    EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (0, 3, 279, 44));
}

TEST_F (SxLayoutComponentTest, HidingARowShrinksOverTimeShowingItGrowsAtOnce)
{
    auto container = makeContainer (false);
    container->rebuild (-3, 3);
    auto* a = new CountingControl (44);
    auto* optional = new CountingControl (30);
    container->addControl (a);
    container->addControl (optional);
    container->layoutControls();
    ASSERT_EQ (container->getInnerComponent()->getHeight(), 3 + 44 - 3 + 30 - 3 + 5);

    auto* controller = container->getController();
    // Registrations left from an earlier change would be mixed with the new one, so they are
    // cleared first.
    controller->clearRegisteredControls();
    controller->registerControl (optional, false);

    auto& animator = container->getAnimator();
    juce::uint32 now = 100000;
    // Reads now by reference: raising the variable and calling timerCallback plays the animation
    // step by step.
    animator.clock = [&now] { return now; };
    container->relayoutAnimated (400, false);

    ASSERT_TRUE (animator.isAnimating (container->getInnerComponent()));
    EXPECT_TRUE (animator.isAnimating (controller));
    // Nothing has shrunk yet: the inner component keeps its 76 until the animator is called.
    EXPECT_EQ (container->getInnerComponent()->getHeight(), 76);

    // The shrink takes 400 + 400 ms: still on its way at 780 ms, done at 800.
    for (now += 10; now <= 100780; now += 10)
        animator.timerCallback();

    // 780 of 800 ms have passed here, so the height must still lie above its goal of 49.
    EXPECT_TRUE (animator.isAnimating (container->getInnerComponent()));
    EXPECT_GT (container->getInnerComponent()->getHeight(), 3 + 44 - 3 + 5);

    // Goes on from 100790, where the first loop left the counter, and passes the end at 100800.
    for (; now <= 100810; now += 10)
        animator.timerCallback();

    EXPECT_FALSE (animator.isAnimating (container->getInnerComponent()));
    EXPECT_EQ (container->getInnerComponent()->getHeight(), 3 + 44 - 3 + 5);

    // The controller's timers are fired by hand in their order, slide and then finish, so that the
    // hiding is complete before the row is shown again.
    controller->timerCallback (SxLayoutController::slideTimerId);
    controller->timerCallback (SxLayoutController::finishTimerId);
    controller->getAnimator().cancelAllAnimations (true);

    controller->registerControl (optional, true);
    // Growing is not animated: the full 76 are there at once, so the row has its room before it
    // appears.
    container->relayoutAnimated (400, false);
    EXPECT_FALSE (animator.isAnimating (container->getInnerComponent()));
    EXPECT_EQ (container->getInnerComponent()->getHeight(), 76);
}

TEST_F (SxLayoutComponentTest, OnlyRecordedControlsAreRefreshed)
{
    auto container = makeContainer (false);
    auto* recorded = new CountingControl (20);
    auto* removed = new CountingControl (20);
    auto* gone = new CountingControl (20);
    // A plain JUCE child without refreshFromModel, which the refresh must pass over.
    auto* label = new juce::Label ("plainLabel", "text");

    container->addControl (recorded);
    container->addControl (removed);
    container->addControl (gone);
    container->addAndMakeVisible (label);
    container->layoutControls();

    container->removeControl (removed);
    // A JUCE component leaves its parent when it is deleted. The container must forget it as well,
    // or the refresh would call a deleted object.
    delete gone;
    container->refreshFromModel();

    EXPECT_EQ (recorded->refreshes, 1);
    EXPECT_EQ (removed->refreshes, 0);
}

TEST_F (SxLayoutComponentTest, ChildrenAddedDirectlyAreRecordedWhenTheyRefresh)
{
    auto container = makeContainer (false);
    auto* child = new CountingControl (20);
    // Goes past addControl, so the container learns of this child only during the refresh, and
    // must still refresh it exactly once.
    container->addAndMakeVisible (child);
    container->refreshFromModel();
    EXPECT_EQ (child->refreshes, 1);
}

TEST_F (SxLayoutComponentTest, WithoutScrollBarNothingScrollsByDragging)
{
    // The second argument switches the scroll bar and scrolling by dragging together.
    SxLayoutComponent fixed (false, false);
    EXPECT_FALSE (fixed.getScroller()->dragScrollEnabled);
    EXPECT_FALSE (fixed.getScroller()->isVerticalScrollBarShown());

    SxLayoutComponent scrolling (false, true);
    EXPECT_TRUE (scrolling.getScroller()->dragScrollEnabled);
    EXPECT_TRUE (scrolling.getScroller()->isVerticalScrollBarShown());
}
