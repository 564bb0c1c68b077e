/*
 * Plays presses, drags and releases on the rows and checks the order that rows and stack end up
 * with. A drag can start after a hold, when the arm timer fires, or at once by moving far enough.
 * The release starts a second timer, and the undo step is recorded when that one fires or when the
 * next press comes first. The tests call both timers by hand. Rows are 42 px high, and the panel
 * keeps them bottom first, so the last item is the top row.
 */
#include "LayerPanelTestFixture.h"
#include "ui/SxScroller.h"

using lumivale::test::LayerPanelTest;

TEST_F (LayerPanelTest, DraggingTheTopRowBelowTheOthersReordersTheComposedPicture)
{
    addTint (0);
    addTint (100);
    auto* top = addTint (200);
    ASSERT_EQ (rowNamesTopDown(), juce::StringArray ({ "Tint 200", "Tint 100", "Tint 0" }));
    // Taken before the drag, because the tints are stacked in another order afterwards and the
    // same pixel must then differ.
    const auto before = composedPixel();
    const int stepsBefore = undoSteps();

    // The top row starts at 0 and the lowest of the three at 84, so 126 px takes it past both.
    holdAndDrag (panel->findItemForLayer (top), 3 * 42);

    EXPECT_EQ (rowNamesTopDown(), juce::StringArray ({ "Tint 100", "Tint 0", "Tint 200" }));
    EXPECT_EQ (stackNamesTopDown(), rowNamesTopDown());
    EXPECT_EQ (stack().getLayer (1), top);
    EXPECT_NE (composedPixel(), before);
    EXPECT_EQ (undoSteps(), stepsBefore + 1);

    // The rows settle in their stacked places, top-most at 0.
    for (int i = 0; i < panel->getItems().size(); ++i)
        EXPECT_EQ (panel->getItems()[i]->getY(), (panel->getItems().size() - 1 - i) * 42);
}

TEST_F (LayerPanelTest, APressBeforeTheLastReorderFinishedRecordsThatReorderFirst)
{
    addTint (0);
    auto* top = addTint (100);
    auto* row = panel->findItemForLayer (top);
    const juce::Point<int> press (40, 20), below (40, 20 + 2 * 42);

    panel->mouseDown (eventOn (*row, press, press));
    // Stands for the hold: the row is armed without waiting for the timer.
    panel->timerCallback (LayerController::armTimerId);
    panel->mouseDrag (eventOn (*row, below, press));
    panel->mouseUp (eventOn (*row, below, press));
    // From here the reorder is pending. The undo steps are counted after the release, so a step
    // found later must come from the next press.
    ASSERT_TRUE (panel->isTimerRunning (LayerController::reorderFinishedTimerId));
    const int stepsBefore = undoSteps();

    // "Tint 0" is the top row now that "Tint 100" has been dragged below it.
    auto* other = panel->getItems().getLast();
    const juce::Point<int> again (40, other->getY() + 20);
    panel->mouseDown (eventOn (*other, again, again));

    EXPECT_FALSE (panel->isTimerRunning (LayerController::reorderFinishedTimerId));
    EXPECT_EQ (undoSteps(), stepsBefore + 1);
    EXPECT_EQ (stack().getLayer (1), top);
    // Ends the second press, so that the test does not finish in the middle of a gesture.
    panel->mouseUp (eventOn (*other, again, again));
}

TEST_F (LayerPanelTest, AFastDragWithoutAHoldMovesTheRowInAListThatScrollsOrNot)
{
    // Three rows fit the panel; four more make seven, which scroll.
    int tint = 0;

    for (int added : { 3, 4 })
    {
        for (int i = 0; i < added; ++i)
            addTint (tint += 30);

        SCOPED_TRACE (panel->getItems().size());

        const auto before = stackNamesTopDown();
        const int stepsBefore = undoSteps();
        auto* row = panel->getItems().getLast();   // the top row
        // Back to the top of the list, where the row to be dragged is.
        panel->getScroller()->setViewPosition (0, 0);

        // Pressed and moved at once, 10 px a motion event, no pause.
        const juce::Point<int> press (40, row->getY() + 20);
        // The arm timer is not fired here, so the movement alone has to start the drag.
        panel->mouseDown (eventOn (*row, press, press));

        // Ends at 60 px, more than one row height (42) and less than two (84), which moves the row
        // by a single place.
        for (int dy = 10; dy <= 60; dy += 10)
            panel->mouseDrag (eventOn (*row, press + juce::Point<int> (0, dy), press));

        EXPECT_TRUE (row->isDragging());   // its own release must not select it
        panel->mouseUp (eventOn (*row, press + juce::Point<int> (0, 60), press));
        // Puts the rows in their final places before the reorder is finished by hand.
        panel->getAnimator().cancelAllAnimations (true);
        ASSERT_TRUE (panel->isTimerRunning (LayerController::reorderFinishedTimerId));
        panel->timerCallback (LayerController::reorderFinishedTimerId);

        // The top layer went one place down; nothing else moved.
        auto expected = before;
        // The names run top-down, so moving entry 0 to 1 is one place down: A, B, C becomes B, A,
        // C.
        expected.move (0, 1);
        EXPECT_EQ (stackNamesTopDown().joinIntoString (","), expected.joinIntoString (","));
        EXPECT_EQ (rowNamesTopDown(), stackNamesTopDown());
        EXPECT_EQ (undoSteps(), stepsBefore + 1);
    }
}

TEST_F (LayerPanelTest, AMoveUnderTheDragThresholdLeavesTheOrder)
{
    addTint (0);
    auto* top = addTint (100);
    const auto before = stackNamesTopDown();
    auto* row = panel->findItemForLayer (top);
    const juce::Point<int> press (40, row->getY() + 20);

    panel->mouseDown (eventOn (*row, press, press));
    // 8 px without a hold is too little to start a drag, so the release has no reorder to finish.
    panel->mouseDrag (eventOn (*row, press + juce::Point<int> (0, 8), press));
    panel->mouseUp (eventOn (*row, press + juce::Point<int> (0, 8), press));

    EXPECT_EQ (stackNamesTopDown(), before);
    EXPECT_FALSE (panel->isTimerRunning (LayerController::reorderFinishedTimerId));
}

TEST_F (LayerPanelTest, DraggingAnUnselectedRowMovesOnlyThatRow)
{
    auto* a = addTint (0);
    auto* b = addTint (100);
    addTint (200);
    // Both lower rows are selected, to show that the selection is not carried along when the
    // dragged row is outside it.
    panel->selectLayer (a, false);
    panel->selectLayer (b, true);

    // "Tint 200" is not selected: it goes alone to the bottom.
    holdAndDrag (panel->getItems().getLast(), 3 * 42);

    EXPECT_EQ (stackNamesTopDown(), juce::StringArray ({ "Tint 100", "Tint 0", "Tint 200" }));
}

TEST_F (LayerPanelTest, DraggingOneOfSeveralSelectedRowsGathersThemIntoABlock)
{
    std::vector<TintTestLayer*> layers;

    for (int tint : { 0, 40, 80, 120, 160 })
        layers.push_back (addTint (tint));

    // Top-down: 160, 120, 80, 40, 0; select 160, 80 and 0.
    panel->selectLayer (layers[4], false);
    panel->selectLayer (layers[2], true);
    panel->selectLayer (layers[0], true);

    // Drag "Tint 80" up by a row: the block gathers around it in its top-down order.
    holdAndDrag (panel->findItemForLayer (layers[2]), -42);

    EXPECT_EQ (stackNamesTopDown(), juce::StringArray ({ "Tint 160", "Tint 80", "Tint 0", "Tint 120", "Tint 40" }));
    EXPECT_EQ (rowNamesTopDown(), stackNamesTopDown());
}

TEST_F (LayerPanelTest, PaperIsLockedAndGoesBackAboveTheBaseAfterADrag)
{
    auto* paper = addPaper();
    addTint (0);
    auto* top = addTint (100);
    auto* paperRow = panel->findItemForLayer (paper);

    // The lock mark, and no drag from the paper row.
    auto* lock = paperRow->findChildWithID ("layerLock");
    ASSERT_NE (lock, nullptr);
    EXPECT_EQ (lock->getPosition(), juce::Point<int> (190, 10));
    EXPECT_EQ (paperRow->getNameItem()->getBounds().getCentre(), juce::Point<int> (130, 22));
    const auto order = stackNamesTopDown();
    // The paper row is the lowest of three, at 84, so this drag would take it to the very top if
    // it were allowed.
    holdAndDrag (paperRow, -84);
    EXPECT_EQ (stackNamesTopDown(), order);

    // Dropping the top row below the paper puts the paper back directly above the base.
    holdAndDrag (panel->findItemForLayer (top), 3 * 42);
    EXPECT_EQ (stack().getLayer (1), paper);
    EXPECT_EQ (stack().getLayer (2), top);
    EXPECT_EQ (panel->getItems()[0], panel->findItemForLayer (paper));
    EXPECT_EQ (rowNamesTopDown(), stackNamesTopDown());

    // The stack written now loads back in the same order.
    SxPropertySet written;
    // Compared by name below, after a rebuild that makes the rows follow the stack just read.
    stack().writeLayerStack (written, {});
    stack().readLayerStack (written, product.get(), {});
    panel->rebuild();
    EXPECT_EQ (stackNamesTopDown(), juce::StringArray ({ "Tint 0", "Tint 100", "Paper" }));
}
