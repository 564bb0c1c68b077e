/*
 * Checks how placements are picked, scaled, turned, moved and nudged, first through the tool's
 * static arithmetic and then through mouse and key events on a document view. In the second group
 * the view passes events to the current tool, which edits the placements it gets from a recording
 * layer and reports back to it. Steps of an edit are reported as unfinished, and its end once as
 * finished together with the state before the edit. A tool needs its callback before it becomes
 * current, and the document must drop it before it is destroyed.
 */
#include "DocumentTestSupport.h"
#include "document/SxCenterResizePlacementTool.h"
#include "document/SxPlacementToolCallback.h"
#include "tests/PlacementFixtures.h"
#include <cmath>

using namespace lumivale::test;

namespace
{
    struct Change
    {
        // Points at the live placement, while the state before the edit is held by value and keeps
        // its numbers when the placement moves on.
        SxPlacement* placement;
        SxPlacement before;
        bool finished;
    };

    // A layer with placements that records what the tool tells it.
    struct RecordingLayer : public SxPlacementToolCallback
    {
        void placementChanged (SxPlacementTool*, SxPlacement* p, const SxPlacement& before, bool finished) override
        {
            changes.push_back ({ p, before, finished });
        }

        juce::Array<SxPlacement*> getPlacements (SxPlacementTool*) override
        {
            juce::Array<SxPlacement*> list;

            // Iterates by reference, so the tool gets the addresses of the stored placements and
            // edits them directly. Adding to the vector later could leave those pointers dangling,
            // so the tests fill it before a tool becomes current.
            for (auto& p : placements)
                list.add (&p);

            return list;
        }

        // A null entry is recorded as well; it means that the tool reported a selection with no
        // single placement.
        void placementSelected (SxPlacementTool*, SxPlacement* p) override   { selections.add (p); }

        std::vector<SxPlacement> placements;
        std::vector<Change> changes;
        juce::Array<SxPlacement*> selections;
    };

    // The left button is always added to the given modifiers. Press position and current position
    // are the same, so a tool has to remember by itself where a drag began.
    juce::MouseEvent eventAt (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 mods.withFlags (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                                 now, position, now, 1, false);
    }

    const juce::KeyPress rightArrow (juce::KeyPress::rightKey);
}

//==============================================================================
TEST (PlacementToolArithmetic, APressPicksTheCentreFirstThenCornersEdgesAndTheInside)
{
    const SxPlacementTool::ViewMapping identity;
    struct Case { juce::Point<float> press; int mode; };
    // Spans x from 0 to 200 and y from 50 to 150. The presses below lie on or a few pixels beside
    // its corners, edge middles and centre.
    auto p = makePlacement (100, 100, 200, 100);

    // Corners are numbered down the left side first and then down the right: 0 and 1, then 2 and
    // 3.
    const Case cases[] = {
        { { 104, 100 }, SxPlacementTool::moveMode },       // centre
        { { 2, 52 }, 0 },                                  // top-left
        { { 0, 150 }, 1 },                                 // bottom-left
        { { 200, 50 }, 2 },                                // top-right
        { { 198, 148 }, 3 },                               // bottom-right
        { { 100, 52 }, SxPlacementTool::topEdgeMode },
        { { 100, 148 }, SxPlacementTool::bottomEdgeMode },
        { { 2, 100 }, SxPlacementTool::leftEdgeMode },
        { { 198, 100 }, SxPlacementTool::rightEdgeMode },
        { { 60, 80 }, SxPlacementTool::moveMode },         // inside
        { { 260, 100 }, SxPlacementTool::noMode },         // outside
    };

    for (const auto& c : cases)
        EXPECT_EQ (SxPlacementTool::pickDragMode (p, c.press, identity), c.mode) << c.press.toString();

    // A small placement: the corner lies within reach, but the centre comes first.
    auto small = makePlacement (100, 100, 16, 16);
    // The corner is at (92, 92), so the press is one pixel from it on each axis and seven from the
    // centre, and still moves the placement.
    EXPECT_EQ (SxPlacementTool::pickDragMode (small, { 93, 93 }, identity), SxPlacementTool::moveMode);

    // Hit radii are view pixels: at scale 2 a press 10 view pixels off a corner still grabs it.
    const SxPlacementTool::ViewMapping zoomed { 2.0f, { 10.0f, 20.0f } };
    // Ten view pixels are only five document pixels at this scale; the reach is measured in the
    // former.
    EXPECT_EQ (SxPlacementTool::pickDragMode (p, zoomed.toView ({ 0, 50 }) + juce::Point<float> (10, 0), zoomed), 0);
}

TEST (PlacementToolArithmetic, CornerStepsScaleAboutTheCentreTurnAndRespectTheShrinkLimit)
{
    struct Case
    {
        const char* what;
        juce::Point<float> size;
        // How far the pointer was from the centre at the step before. The new distance divided by
        // this one is the factor for both sides.
        float lastDistance;
        juce::Point<float> pointer;
        float viewScale;
        bool keepAngle;
        juce::Point<float> expectedSize;
        double expectedAngle;
    };

    const float pi = juce::MathConstants<float>::pi;
    // Centre (100, 100); the press was straight below the centre (pointer angle 0).
    const Case cases[] = {
        { "half the distance halves the size", { 200, 100 }, 100, { 100, 150 }, 1, false, { 100, 50 }, 0.0 },
        { "twice the distance doubles it", { 200, 100 }, 50, { 100, 200 }, 1, false, { 400, 200 }, 0.0 },
        { "a sweep turns it", { 200, 100 }, 100, { 200, 100 }, 1, false, { 200, 100 }, pi / 2 },
        { "with Shift only the size follows", { 200, 100 }, 100, { 150, 100 }, 1, true, { 100, 50 }, 0.0 },
        { "under 45 pixels at scale 1 is refused", { 60, 30 }, 100, { 100, 150 }, 1, false, { 60, 30 }, 0.0 },
        { "at scale 2 the limit is 21", { 60, 30 }, 100, { 100, 150 }, 2, false, { 30, 15 }, 0.0 },
        { "a pointer on the centre skips the size", { 200, 100 }, 100, { 100, 100 }, 1, true, { 200, 100 }, 0.0 },
        { "a zero limit refuses shrinking", { 200, 100 }, 100, { 100, 150 }, 16, false, { 200, 100 }, 0.0 },
        { "a zero limit still lets it grow", { 200, 100 }, 50, { 100, 200 }, 16, false, { 400, 200 }, 0.0 },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a fresh placement, since a step changes the one it is given.
        auto p = makePlacement (100, 100, c.size.x, c.size.y);
        float last = c.lastDistance;
        SxPlacementTool::applyCornerStep (p, c.pointer, last, 0.0f, 0.0f, c.viewScale, c.keepAngle);

        EXPECT_NEAR (p.scale.x, c.expectedSize.x, 1.0e-3f) << c.what;
        EXPECT_NEAR (p.scale.y, c.expectedSize.y, 1.0e-3f) << c.what;
        EXPECT_NEAR (p.orientation, c.expectedAngle, 1.0e-5) << c.what;
        // Compared exactly: a corner step changes size and angle but must never touch the centre.
        EXPECT_EQ (p.center, juce::Point<float> (100, 100)) << c.what;
        // Matters most for the pointer on the centre: a distance of 0 would give a factor of 0 and
        // a placement with no size left to scale up again.
        EXPECT_TRUE (std::isfinite (p.scale.x) && p.scale.x > 0.0f) << c.what;
    }
}

TEST (PlacementToolArithmetic, NudgeStepsAreOnePixelForTwentyPressesThenFive)
{
    // The argument is the number of presses already made, so 0 to 19 cover the first twenty
    // presses and 20 is the twenty-first.
    EXPECT_EQ (SxPlacementTool::nudgeStep (0), 1.0f);
    EXPECT_EQ (SxPlacementTool::nudgeStep (19), 1.0f);
    EXPECT_EQ (SxPlacementTool::nudgeStep (20), 5.0f);

    EXPECT_TRUE (SxPlacementTool::isPlainArrow (rightArrow));

    // An arrow with Shift, Alt or Command is no nudge.
    for (auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::altModifier, juce::ModifierKeys::commandModifier })
        EXPECT_FALSE (SxPlacementTool::isPlainArrow (juce::KeyPress (juce::KeyPress::rightKey, mods, 0)));
}

//==============================================================================
class PlacementToolTest : public PictureDocumentTest
{
protected:
    template <class Tool>
    void makeCurrent (Tool& tool)
    {
        // The callback comes first because a tool may ask for placements, and even select one, as
        // soon as it becomes current.
        tool.setCallback (&layer);
        docApp->setCurrentTool (&tool);
    }

    void pressAt (juce::Point<float> p, juce::ModifierKeys mods = {})   { view->mouseDown (eventAt (*view, p, mods)); }
    void dragTo (juce::Point<float> p, juce::ModifierKeys mods = {})    { view->mouseDrag (eventAt (*view, p, mods)); }
    void releaseAt (juce::Point<float> p)                               { view->mouseUp (eventAt (*view, p)); }

    RecordingLayer layer;
};

TEST_F (PlacementToolTest, EdgeDragsMoveOneSideAndStopAtTheMinimum)
{
    // Left and right are the expected sides after the drag, worked out from centre and width.
    struct Case { const char* what; float toX; bool shift; float left, right; };
    const Case cases[] = {
        { "the right edge alone", 250, false, 50, 250 },
        { "with Shift both edges", 250, true, 0, 250 },
        { "past the left edge leaves the minimum", 10, false, 50, 100 },
    };

    for (const auto& c : cases)
    {
        // Spans x from 50 to 200, so the press at x = 200 takes the right edge. With Shift the 50
        // pixels gained there are mirrored on the left, 50 to 0, and the centre stays at 125.
        // Dragged to 10, the width stops at 50 and the left side stays at 50.
        layer.placements = { makePlacement (125, 100, 150, 100) };
        // Selected beforehand, because a press on an unselected placement would only select it and
        // the drag would do nothing.
        layer.placements[0].isSelected = true;
        layer.changes.clear();
        SxPlacementTool tool ("placementTool", {}, {}, {});
        makeCurrent (tool);

        const auto mods = c.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        pressAt ({ 200, 100 });
        dragTo ({ c.toX, 100 }, mods);
        releaseAt ({ c.toX, 100 });

        const auto& p = layer.placements[0];
        EXPECT_NEAR (p.center.x - p.scale.x / 2, c.left, 1.0e-3f) << c.what;
        EXPECT_NEAR (p.center.x + p.scale.x / 2, c.right, 1.0e-3f) << c.what;
        EXPECT_EQ (p.scale.y, 100.0f) << c.what;

        // One step, then the whole edit once against the press.
        ASSERT_EQ (layer.changes.size(), 2u) << c.what;
        EXPECT_FALSE (layer.changes[0].finished);
        EXPECT_TRUE (layer.changes[1].finished);
        // The closing report carries the width at the press, 150, and not that of the last step.
        EXPECT_EQ (layer.changes[1].before.scale.x, 150.0f);
        // The tool lives only for this pass of the loop, so the document has to drop it before it
        // is destroyed.
        docApp->setCurrentTool (nullptr);
    }
}

TEST_F (PlacementToolTest, APressSelectsTheNextPressDragsAndAStillClickOnlyRenders)
{
    layer.placements = { makePlacement (100, 100, 100, 100), makePlacement (300, 200, 100, 100) };
    layer.placements[0].isSelected = true;
    SxPlacementTool tool ("placementTool", {}, {}, {});
    makeCurrent (tool);

    // The press is inside the second placement, which spans 250 to 350 by 150 to 250. It moves the
    // selection there, and the drag of the same gesture leaves the placement alone.
    pressAt ({ 320, 180 });
    dragTo ({ 340, 180 });
    releaseAt ({ 340, 180 });
    EXPECT_FALSE (layer.placements[0].isSelected);
    EXPECT_TRUE (layer.placements[1].isSelected);
    EXPECT_EQ (layer.placements[1].center, juce::Point<float> (300, 200));
    EXPECT_TRUE (layer.changes.empty());

    // Cleared so that the count below covers the still click only: one render and no reported
    // change.
    docApp->renderedRegions.clear();
    pressAt ({ 320, 180 });
    releaseAt ({ 320, 180 });
    EXPECT_TRUE (layer.changes.empty());
    EXPECT_EQ (docApp->renderedRegions.size(), 1);

    pressAt ({ 320, 180 });
    dragTo ({ 330, 190 });
    releaseAt ({ 330, 190 });
    // The placement moves by the pointer's travel of (10, 10) and does not jump to the pointer,
    // which was 20 pixels off the centre on each axis.
    EXPECT_EQ (layer.placements[1].center, juce::Point<float> (310, 210));

    // Empty space keeps the selection; Command on the selected one deselects it.
    pressAt ({ 20, 280 });
    releaseAt ({ 20, 280 });
    EXPECT_TRUE (layer.placements[1].isSelected);
    pressAt ({ 310, 210 }, juce::ModifierKeys::commandModifier);
    releaseAt ({ 310, 210 });
    EXPECT_FALSE (layer.placements[1].isSelected);
    docApp->setCurrentTool (nullptr);
}

TEST_F (PlacementToolTest, AnArrowRunMovesOneThenFivePixelsAndEndsOnceAfterTheTimer)
{
    layer.placements = { makePlacement (100, 100, 100, 100) };
    SxPlacementTool tool ("placementTool", {}, {}, {});
    makeCurrent (tool);

    // With nothing selected the arrow is not taken, so the key stays free for others, and no run
    // begins.
    EXPECT_FALSE (tool.toolKeyPressed (rightArrow));
    EXPECT_FALSE (tool.isNudging());

    // Command+A selects, tells the layer with none and lets the key go on.
    EXPECT_FALSE (tool.toolKeyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (layer.placements[0].isSelected);
    EXPECT_EQ (layer.selections.getLast(), nullptr);

    for (int i = 0; i < 22; ++i)
        EXPECT_TRUE (tool.toolKeyPressed (rightArrow));

    // Twenty presses of one pixel reach 120, and the last two of five pixels reach 130.
    EXPECT_EQ (layer.placements[0].center.x, 100.0f + 20.0f + 2 * 5.0f);
    // Letting go of the key resets the step size but does not end the run; only the timer does
    // that.
    EXPECT_TRUE (tool.toolKeyStateChanged (false));
    EXPECT_TRUE (tool.toolKeyPressed (rightArrow));     // after a release: 1 pixel again
    EXPECT_EQ (layer.placements[0].center.x, 131.0f);
    tool.toolKeyStateChanged (false);

    const auto steps = layer.changes.size();
    // Fired by hand in place of waiting for the pause after the last key.
    tool.timerCallback (SxPlacementTool::nudgeTimerId);
    ASSERT_EQ (layer.changes.size(), steps + 1);
    EXPECT_TRUE (layer.changes.back().finished);
    // The run's start is reported as 100, so the presses before and after the key release count as
    // one edit.
    EXPECT_EQ (layer.changes.back().before.center.x, 100.0f);
    EXPECT_FALSE (tool.isNudging());
    docApp->setCurrentTool (nullptr);
}

TEST_F (PlacementToolTest, TheCentreToolMovesOnlyInsideThePictureAndAnEmptyRunEndsSilently)
{
    layer.placements = { makePlacement (200, 150, 100, 60) };
    SxCenterResizePlacementTool tool ("placementTool", {}, {}, {});
    tool.deselectOnEmptyClick = true;
    tool.reportSteps = true;
    makeCurrent (tool);
    // Nobody set the flag in the placement: this tool selects it on becoming current, and reports
    // that once.
    EXPECT_TRUE (layer.placements[0].isSelected);
    EXPECT_EQ (layer.selections.size(), 1);

    // Switched on again with the same placement: no new selection.
    tool.setActive (true);
    EXPECT_EQ (layer.selections.size(), 1);

    pressAt ({ 210, 150 });
    dragTo ({ 110, 150 });
    // The press was 10 pixels right of the centre, and the drag of -100 takes the centre from 200
    // to 100.
    EXPECT_EQ (layer.placements[0].center, juce::Point<float> (100, 150));
    dragTo ({ 5, 150 });     // the centre would leave the picture
    // Following the pointer to x = 5 would put the centre at -5, so the step is refused and the
    // last valid position stays.
    EXPECT_EQ (layer.placements[0].center, juce::Point<float> (100, 150));
    releaseAt ({ 5, 150 });
    EXPECT_TRUE (layer.changes.back().finished);

    // An arrow, then a click on empty space: the run's end reports nothing.
    EXPECT_TRUE (tool.toolKeyPressed (rightArrow));
    tool.toolKeyStateChanged (false);
    // The point is outside the placement, and with deselectOnEmptyClick set the press drops the
    // selection while the arrow run is still waiting for its timer.
    pressAt ({ 380, 20 });
    releaseAt ({ 380, 20 });
    EXPECT_EQ (tool.getCurrentPlacement(), nullptr);
    EXPECT_FALSE (layer.placements[0].isSelected);

    const auto count = layer.changes.size();
    tool.timerCallback (SxPlacementTool::nudgeTimerId);
    // The run has lost its placement, so there is nothing to report as finished.
    EXPECT_EQ (layer.changes.size(), count);
    EXPECT_FALSE (tool.toolKeyPressed (rightArrow));
    docApp->setCurrentTool (nullptr);
}

TEST_F (PlacementToolTest, OnlySelectedPlacementsGetAFrameAndTheCentreToolHasNoEdgeDots)
{
    struct Case { const char* what; bool centreTool; bool selected; bool cornerDot; bool edgeDot; };
    const Case cases[] = {
        { "not selected", false, false, false, false },
        { "selected, edge tool", false, true, true, true },
        { "selected, centre tool", true, true, true, false },
    };

    for (const auto& c : cases)
    {
        layer.placements = { makePlacement (200, 150, 200, 100) };
        SxPlacementTool edgeTool ("placementTool", {}, {}, {});
        SxCenterResizePlacementTool centreTool ("placementTool", {}, {}, {});
        // Both tools exist in each pass and the reference picks one, so the painting code below is
        // the same for either.
        SxPlacementTool& tool = c.centreTool ? centreTool : edgeTool;
        tool.setCallback (&layer);
        tool.setDocumentView (view);
        // Set after the callback and the view, so the case's own value is what the painting sees.
        // The tool is not made current here, since the centre tool would then select the placement
        // by itself.
        layer.placements[0].isSelected = c.selected;

        juce::Image overlay (juce::Image::ARGB, 400, 300, true);
        {
            // The inner scope ends the graphics context before the pixels are read.
            juce::Graphics g (overlay);
            tool.paintOverlay (g, ImageRegion::none());
        }

        // The image starts fully transparent, so opaque white can only come from a dot. The
        // placement spans 100 to 300 by 100 to 200: (102, 102) is two pixels in from its top-left
        // corner, and (297, 152) is just beside the right edge's middle at (300, 150).
        const auto isWhite = [&] (int x, int y) { return overlay.getPixelAt (x, y) == juce::Colours::white; };
        // Inside the dots, off the outline.
        EXPECT_EQ (isWhite (102, 102), c.cornerDot) << c.what;     // corner 0
        EXPECT_EQ (isWhite (200, 150), c.cornerDot) << c.what;     // the centre
        EXPECT_EQ (isWhite (297, 152), c.edgeDot) << c.what;       // the right edge's middle
    }
}
