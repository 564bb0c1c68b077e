/*
 * Tests the controller that stacks rows below each other and shows or hides them, at once or over
 * time. Controls are recorded first, and a layout pass then makes them children and places them by
 * bounds expressions, while layoutControlsFiltered (true) only measures them. A row with alpha 0
 * counts as hidden. Changes of visibility are registered and then applied, either immediately or
 * through a chain of timers which the tests fire by hand. Since a full layout also hands the rows
 * to the controller, the fixture keeps track of who must delete them.
 */
#include <gtest/gtest.h>
#include "UiTestFixture.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxLayoutController.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxSlider.h"

namespace
{
    // Nobody owns the new row yet. Call this directly only when a container will take it,
    // otherwise use the fixture's row, which remembers it for deletion.
    juce::Component* makeRow (const juce::String& name, int height, int width = 100)
    {
        auto* row = new juce::Component (name);
        row->setSize (width, height);
        row->setVisible (true);
        return row;
    }

    class SxLayoutControllerTest : public lumivale::test::UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            // With a gap of -3 each row starts 3 pixels above the end of the one before it. The
            // sums in the tests list this gap after every row, the last one included.
            controller = std::make_unique<SxLayoutController> (-3);
            controller->setTopMargin (3);
            controller->setBounds (5, 0, 279, 500);
        }

        void TearDown() override
        {
            // The controller goes first and takes its children with it. A row that was laid out
            // but is still listed as loose would then be deleted twice, which is why tests call
            // adopt after a full layout.
            controller.reset();
            // Rows never laid out are not the controller's children.
            for (auto* row : loose)
                delete row;

            UiTest::TearDown();
        }

        juce::Component* row (const juce::String& name, int height, int width = 100)
        {
            auto* r = makeRow (name, height, width);
            loose.add (r);
            return r;
        }

        // Rows handed to a full layout pass belong to the controller.
        void adopt() { loose.clear(); }

        // Rows of 40, 30 and 20 laid out, the middle one optional.
        struct ThreeRows { juce::Component* a; juce::Component* optional; juce::Component* c; };

        // Gives the common starting state of the visibility tests.
        ThreeRows layOutThreeRows (bool middleShown)
        {
            ThreeRows rows { row ("a", 40), row ("optional", 30), row ("c", 20) };

            for (auto* r : { rows.a, rows.optional, rows.c })
                controller->addControl (r);

            // Set before the layout, which leaves out rows with alpha 0, so that c starts either
            // at 67 or at 40.
            rows.optional->setAlpha (middleShown ? 1.0f : 0.0f);
            controller->layoutControls();
            adopt();
            return rows;
        }

        std::unique_ptr<SxLayoutController> controller;
        juce::Array<juce::Component*> loose;
    };
}

TEST_F (SxLayoutControllerTest, RowsStackWithTheGapAndMargin)
{
    auto* first = row ("first", 44);
    auto* second = row ("second", 34);
    controller->addControl (first);
    controller->addControl (second);

    // Returns the number of rows counted and works out the height, without needing a full layout
    // first.
    EXPECT_EQ (controller->layoutControlsFiltered (true), 2);
    EXPECT_EQ (controller->getContentHeight(), 3 + 44 - 3 + 34 - 3);

    controller->layoutControls();
    adopt();
    EXPECT_EQ (controller->getContentHeight(), 75);
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (0, 3, 279, 44));
    // The second row starts at 3 + 44 - 3 = 44.
    EXPECT_EQ (second->getBounds(), juce::Rectangle<int> (0, 44, 279, 34));
    // Top and height are fixed numbers, and only the width refers to the parent. This is why
    // resizing the controller widens the rows without a new layout.
    EXPECT_EQ (sx::getBoundsExpression (*second), "0, 44, left + parent.width, top + 34");

    // Rows follow the controller's width through their expressions.
    controller->setSize (200, 500);
    EXPECT_EQ (second->getWidth(), 200);
}

TEST_F (SxLayoutControllerTest, SpacingBeforeAndAfterMoveTheRowsBelow)
{
    auto* first = row ("first", 40);
    auto* second = row ("second", 20);
    controller->addControl (first);
    controller->addControl (second);
    controller->setSpacingBefore (first, 5);
    controller->setSpacingAfter (first, 7);
    controller->setSpacingBefore (second, -10);
    controller->layoutControls();
    adopt();

    // Traced through: the first row starts at 8 and ends at 48. The second starts at 48 + 7 - 3 -
    // 10 = 42 and ends at 62, so the content is 59 high.
    EXPECT_EQ (first->getY(), 3 + 5);
    EXPECT_EQ (second->getY(), 8 + 40 + 7 - 3 - 10);
    EXPECT_EQ (controller->getContentHeight(), second->getBottom() - 3);
}

TEST_F (SxLayoutControllerTest, ARowFadedToNothingTakesNoRoomButIsStillMeasured)
{
    auto* first = row ("first", 40);
    auto* hidden = row ("hidden", 30);
    auto* last = row ("last", 20);

    for (auto* r : { first, hidden, last })
        controller->addControl (r);

    // The spacing must vanish together with its row: last starts at 40, and not at 46.
    controller->setSpacingBefore (hidden, 6);
    hidden->setAlpha (0.0f);
    controller->layoutControls();
    adopt();

    EXPECT_EQ (last->getY(), first->getBottom() - 3);
    EXPECT_EQ (controller->getContentHeight(), last->getBottom() - 3);

    // Measuring with true counts the faded row and its spacing as well: 90 in all, against 57 when
    // it is left out.
    controller->layoutControlsFiltered (true);
    EXPECT_EQ (controller->getContentHeight(), 3 + 40 - 3 + 6 + 30 - 3 + 20 - 3);
}

TEST_F (SxLayoutControllerTest, ControlsWithoutHeightBecome45High)
{
    auto* fullWidth = row ("fullWidth", 0, 0);
    auto* plain = row ("plain", 0, 60);
    // Width and height are set while adding, so they can be checked before any layout.
    controller->addFullWidthControl (fullWidth);
    EXPECT_EQ (fullWidth->getBounds().getWidth(), 279);
    EXPECT_EQ (fullWidth->getHeight(), 45);

    controller->addControl (plain);
    // The plain control has no height until now. The layout sets it to 45, and with the row above
    // also 45 high it starts at 45.
    controller->layoutControls();
    adopt();
    EXPECT_EQ (plain->getHeight(), 45);
    EXPECT_EQ (plain->getY(), 3 + 45 - 3);
}

TEST_F (SxLayoutControllerTest, PairsAndTriplesShareOneRow)
{
    auto* left = row ("left", 30);
    auto* right = row ("right", 44);
    // Both controls go into a common row component, so their parent is that row and their bounds
    // are relative to it.
    controller->addControlPair (left, right);
    auto* a = row ("a", 34);
    auto* b = row ("b", 34);
    auto* c = row ("c", 34);
    controller->addControlTriple (a, b, c);
    // Set before the layout, which divides the width: (240 - 10) / 2 = 115 for each of the pair,
    // with the right one starting at 125.
    controller->setSize (240, 500);
    controller->layoutControls();
    adopt();

    auto* pair = left->getParentComponent();
    ASSERT_NE (pair, nullptr);
    // The shared row is as high as its taller control, 44, while the left one keeps its own 30.
    EXPECT_EQ (pair->getBounds(), juce::Rectangle<int> (0, 3, 240, 44));
    EXPECT_EQ (left->getBounds(), juce::Rectangle<int> (0, 0, 115, 30));
    EXPECT_EQ (right->getBounds(), juce::Rectangle<int> (125, 0, 115, 44));

    auto* triple = a->getParentComponent();
    ASSERT_NE (triple, nullptr);
    EXPECT_EQ (triple->getY(), 3 + 44 - 3);
    // The three widths are 85 + 75 + 80 = 240, so they meet without a gap. The controls sit 10
    // pixels below the top of their row.
    EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (0, 10, 85, 34));
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (85, 10, 75, 34));
    EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (160, 10, 80, 34));
}

TEST_F (SxLayoutControllerTest, AControlKeepingItsBoundsTakesOnlyTheNewTop)
{
    auto* first = row ("first", 40);
    auto* kept = row ("kept", 10);
    controller->addControl (first);
    // Made a child for a moment, so that the bounds expression is set while there is a parent. It
    // is then taken out and added again as a control that keeps its bounds.
    controller->addAndMakeVisible (kept);
    sx::setBounds (*kept, "10, 0, left + 50, top + 60");
    controller->removeChildComponent (kept);
    controller->addControl (kept, true);
    controller->layoutControls();
    adopt();

    // The pieces keep their own spacing, as the layer panel reads them back.
    EXPECT_EQ (sx::getBoundsExpression (*kept), "10, 40,  left + 50,  top + 60");
    EXPECT_EQ (kept->getBounds(), juce::Rectangle<int> (10, 40, 50, 60));
}

TEST_F (SxLayoutControllerTest, InsertsFindTheirAnchorOrAppend)
{
    auto* a = row ("a", 10);
    auto* b = row ("b", 10);
    auto* c = row ("c", 10);
    auto* d = row ("d", 10);
    auto* e = row ("e", 10);
    auto* stranger = row ("stranger", 10);

    controller->addControl (a);
    controller->addControl (b);
    // The order grows from a b to a c b, then a c d b, then e a c d b.
    controller->insertControlAfter (c, a);
    controller->insertControlBefore (d, b);
    controller->insertControlAtFront (e);
    // The anchor was never added to the controller, so it is not found and the new control goes to
    // the end instead of being lost.
    controller->insertControlAfter (stranger, row ("missing", 10));

    juce::StringArray names;

    for (auto* control : controller->getControls())
        names.add (control->getName());

    // There is no layout in this test, so the rows stay loose and are deleted by TearDown.
    EXPECT_EQ (names.joinIntoString (" "), "e a c d b stranger");
}

TEST_F (SxLayoutControllerTest, TablesForgetARemovedOrClearedControl)
{
    auto* a = row ("a", 10);
    controller->addControl (a, true);
    controller->setSpacingBefore (a, 7);
    controller->setSpacingAfter (a, 5);
    // The row itself stays alive after this. Entries left in the tables would take effect again as
    // soon as the same row is added once more.
    controller->removeControl (a);

    EXPECT_TRUE (controller->getControls().isEmpty());
    EXPECT_EQ (controller->getSpacingBefore (a), 0);
    EXPECT_EQ (controller->getSpacingAfter (a), 0);
    EXPECT_FALSE (controller->keepsOwnBounds (a));

    // Filled once more, because clearControls has to empty the same tables by another way.
    controller->addControl (a, true);
    controller->setSpacingBefore (a, 7);
    controller->clearControls();
    EXPECT_EQ (controller->getSpacingBefore (a), 0);
    EXPECT_FALSE (controller->keepsOwnBounds (a));
}

TEST_F (SxLayoutControllerTest, LookupsByName)
{
    // A page offers its controller's lookups: both answer alike.
    SxMainTabComponent page (false, false);
    auto* segmentRow = row ("strokeSizeSegmentController", 10);
    auto* slider = new SxSlider ("strokeSizeSlider", nullptr);
    auto* otherSlider = new SxSlider ("opacitySlider", nullptr);
    auto* pageSlider = new SxSlider ("strokeSizeSlider", nullptr);
    // These sliders do not come from row, so they must be listed here to be deleted. The page's
    // controls belong to the page after its layout.
    loose.add (slider);
    loose.add (otherSlider);
    controller->addControl (segmentRow);
    controller->addControl (slider);
    controller->addControl (otherSlider);
    page.addControl (new juce::Component ("strokeSizeSegmentController"));
    page.addControl (pageSlider);
    page.layoutControls();

    // The page has a column of its own, since it holds different objects and has no opacity
    // slider.
    struct Case { const char* text; juce::Component* control; SxSlider* slider; SxSlider* pageSlider; };
    const Case cases[] = {
        { "strokeSize", segmentRow, slider, pageSlider },   // the segment row comes first but is no slider
        { "Segment", segmentRow, nullptr, nullptr },        // a name only a segment row has
        { "opacity", otherSlider, otherSlider, nullptr },
        { "nothing", nullptr, nullptr, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Part of a name is enough, and the first match in order wins. The slider lookup goes on
        // past a match that is no slider.
        EXPECT_EQ (controller->findControlWithName (c.text), c.control);
        EXPECT_EQ (controller->findSliderByName (c.text), c.slider);
        EXPECT_EQ (page.findSliderByName (c.text), c.pageSlider);
    }
}

TEST_F (SxLayoutControllerTest, RegisteringRecordsOnlyRealChanges)
{
    auto* shown = row ("shown", 10);
    auto* hidden = row ("hidden", 10);
    hidden->setAlpha (0.0f);

    // Compared with the row's present alpha: it is shown already, so there is nothing to change.
    controller->registerControl (shown, true);
    EXPECT_FALSE (controller->hasRegisteredChanges());

    controller->registerControl (hidden, false);
    EXPECT_FALSE (controller->hasRegisteredChanges());
    // Being excluded is separate from being a change: a row registered as hidden is left out even
    // if it was hidden before.
    EXPECT_TRUE (controller->isExcluded (hidden));

    // Now both registrations contradict the present alphas and count as changes.
    controller->registerControl (shown, false);
    controller->registerControl (hidden, true);
    EXPECT_TRUE (controller->hasRegisteredChanges());

    controller->clearRegisteredControls();
    EXPECT_FALSE (controller->hasRegisteredChanges());
    // The row still has alpha 0, so being excluded rests on the registration and not on the alpha.
    EXPECT_FALSE (controller->isExcluded (hidden));
}

TEST_F (SxLayoutControllerTest, AnInstantChangeAppliesAlphasAndRestacks)
{
    auto [a, optional, c] = layOutThreeRows (true);
    // 3 + 40 - 3 + 30 - 3 = 67. The test stops here if the starting state is wrong.
    ASSERT_EQ (c->getY(), 3 + 40 - 3 + 30 - 3);

    controller->registerControl (optional, false);
    // A duration of 0 does everything within the call: the alpha drops to 0, and c moves up from
    // 67 to 40.
    controller->applyRegisteredVisibility (0, false);
    EXPECT_EQ (optional->getAlpha(), 0.0f);
    EXPECT_EQ (c->getY(), 3 + 40 - 3);
    EXPECT_EQ (controller->getContentHeight(), 3 + 40 - 3 + 20 - 3);

    // The instant change is followed by an explicit clear, so that showing the row is registered
    // from an empty state.
    controller->clearRegisteredControls();
    controller->registerControl (optional, true);
    controller->applyRegisteredVisibility (0, false);
    EXPECT_EQ (optional->getAlpha(), 1.0f);
    EXPECT_EQ (optional->getY(), 40);
    EXPECT_EQ (c->getY(), 3 + 40 - 3 + 30 - 3);
}

TEST_F (SxLayoutControllerTest, HidingOverTimeFadesThenSlidesThenEnds)
{
    auto [a, optional, c] = layOutThreeRows (true);

    controller->registerControl (optional, false);
    controller->applyRegisteredVisibility (400, false);

    // Off screen the fade has nothing to show: the row is simply hidden.
    EXPECT_FALSE (optional->isVisible());
    // Only hiding is registered, so the plain slide timer runs and the one that also shows rows
    // stays off.
    ASSERT_TRUE (controller->isTimerRunning (SxLayoutController::slideTimerId));
    EXPECT_EQ (controller->getTimerInterval (SxLayoutController::slideTimerId), 155);
    EXPECT_FALSE (controller->isTimerRunning (SxLayoutController::slideAndShowTimerId));

    // Fired by hand instead of waiting 155 ms. The row below starts to slide, and the content
    // height already has its final value of 57.
    controller->timerCallback (SxLayoutController::slideTimerId);
    EXPECT_TRUE (controller->getAnimator().isAnimating (c));
    EXPECT_EQ (controller->getContentHeight(), 3 + 40 - 3 + 20 - 3);
    ASSERT_TRUE (controller->isTimerRunning (SxLayoutController::finishTimerId));
    EXPECT_EQ (controller->getTimerInterval (SxLayoutController::finishTimerId), 150);

    // Ends the change by dropping the registrations, so the next one does not begin with old
    // entries.
    controller->timerCallback (SxLayoutController::finishTimerId);
    EXPECT_FALSE (controller->hasRegisteredChanges());
    EXPECT_FALSE (controller->isExcluded (optional));
}

TEST_F (SxLayoutControllerTest, ShowingOverTimeSlidesFirstThenFadesIn)
{
    auto [a, optional, c] = layOutThreeRows (false);

    controller->registerControl (optional, true);
    controller->applyRegisteredVisibility (300, false);
    // Nothing has to fade out first, so the slide starts after a single millisecond.
    EXPECT_EQ (controller->getTimerInterval (SxLayoutController::slideAndShowTimerId), 1);

    controller->timerCallback (SxLayoutController::slideAndShowTimerId);
    EXPECT_TRUE (controller->getAnimator().isAnimating (c));
    // 3 + 40 - 3 + 30 - 3 + 20 - 3 = 81: the room for the row is counted as soon as the slide
    // begins, before the row can be seen.
    EXPECT_EQ (controller->getContentHeight(), 3 + 40 - 3 + 30 - 3 + 20 - 3);
    EXPECT_EQ (controller->getTimerInterval (SxLayoutController::fadeInTimerId), 50);

    // Now the optional row itself is animated, and the finish timer is set to end the change.
    controller->timerCallback (SxLayoutController::fadeInTimerId);
    EXPECT_TRUE (controller->getAnimator().isAnimating (optional));
    EXPECT_TRUE (controller->isTimerRunning (SxLayoutController::finishTimerId));
}

TEST_F (SxLayoutControllerTest, NestedContainersAreMeasuredByTheirContent)
{
    auto* nested = new SxLayoutComponent (true, false);
    loose.add (nested);
    nested->setBounds (0, 0, 200, 500);
    nested->rebuild (0, 2);
    // Made with makeRow, because the layout of the nested container takes it over. Listed as
    // loose, it would be deleted twice.
    nested->addControl (makeRow ("inner", 50));
    nested->layoutControls();

    controller->addControl (nested);
    controller->layoutControlsFiltered (true);
    // The nested container is 500 high but counts with its content, a margin of 2 and a row of 50.
    // The total is 3 + 52 - 3 = 52.
    EXPECT_EQ (controller->getContentHeight(), 3 + (2 + 50) - 3);

    auto* empty = new SxLayoutComponent (true, false);
    loose.add (empty);
    // With no rows to measure, the container counts with its own height of 17.
    empty->setSize (200, 17);
    controller->removeControl (nested);
    controller->addControl (empty);
    // Only measured, so neither container becomes a child of the controller. Both stay in the
    // loose list, and adopt must not be called here.
    controller->layoutControlsFiltered (true);
    EXPECT_EQ (controller->getContentHeight(), 3 + 17 - 3);
}
