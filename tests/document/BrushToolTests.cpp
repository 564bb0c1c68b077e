/*
 * Checks the brush line tool by sending pointer events to the document view, or by calling its
 * stroke methods directly, and looking at what reaches a recording callback. The fixture shows a
 * 400 x 300 picture at scale 1 without offset, so view positions equal document pixels until a
 * test changes the transform. Expected values cover dab spacing, the regions to repaint, cancelled
 * strokes and the cursor.
 */
#include "DocumentTestSupport.h"
#include "document/SxBrushLineTool.h"
#include "document/SxBrushLineToolCallback.h"
#include "ui/SxToolCallback.h"

using namespace lumivale::test;

namespace
{
    // Stands in for the layer being painted. Dabs and their previous points are stored at matching
    // indices, and each finished stroke adds one list of points; nothing is cleared between
    // strokes, so counts add up within a test.
    struct RecordingLayer : public SxBrushLineToolCallback
    {
        void drawBrushSegment (SxBrushLineTool*, juce::Point<float> point, juce::Point<float> previous, SxBrush*, bool erase) override
        {
            dabs.add (point);
            previousPoints.add (previous);
            erased = erase;
        }

        void brushLineFinished (SxBrushLineTool*, const juce::Array<juce::Point<float>>& points) override
        {
            finished.add (points);
        }

        bool shouldRepaintWhileDrawing() override { return repaintWhileDrawing; }

        juce::Array<juce::Point<float>> dabs, previousPoints;
        juce::Array<juce::Array<juce::Point<float>>> finished;
        bool erased = false, repaintWhileDrawing = false;
    };

    struct ActiveChanges : public SxToolCallback
    {
        void toolChanged() override {}
        void toolActiveChanged (SxTool*, bool on) override { reports.add (on); }
        juce::Array<bool> reports;
    };

    struct BrushToolTest : public DocumentUiTest
    {
        void SetUp() override
        {
            DocumentUiTest::SetUp();
            picture.reset (makeTestPicture (400, 300));
            docApp->showPicture (*picture);
            view->setTransform (1.0f, 0.0f, 0.0f);
            tool = std::make_unique<SxBrushLineTool> ("brushOnTool", false);
            tool->setCallback (&layer);
            docApp->setCurrentTool (tool.get());
        }

        void TearDown() override
        {
            // The tool is taken out of use before it is destroyed, so the application is not left
            // with a pointer to a deleted tool.
            docApp->setCurrentTool (nullptr);
            tool.reset();
            UiTest::TearDown();
        }

        // Remembers where the press happened, because later drag and release events carry that
        // position as well as their own.
        void down (juce::Point<float> p)  { view->mouseDown (pointerEvent (*view, p, p)); pressAt = p; }
        void dragTo (juce::Point<float> p) { view->mouseDrag (pointerEvent (*view, p, pressAt)); }
        void up (juce::Point<float> p)    { view->mouseUp (pointerEvent (*view, p, pressAt)); }

        SxOwned<SxImageRgbaBytes> picture;
        RecordingLayer layer;
        std::unique_ptr<SxBrushLineTool> tool;
        juce::Point<float> pressAt;
    };
}

TEST_F (BrushToolTest, AClickLaysOneDabAndFinishesWithOnePoint)
{
    down ({ 100, 100 });
    up ({ 100, 100 });
    ASSERT_EQ (layer.dabs.size(), 1);
    // The first dab has no predecessor, so it is reported with its own position as the previous
    // point.
    EXPECT_EQ (layer.dabs[0], layer.previousPoints[0]);
    ASSERT_EQ (layer.finished.size(), 1);
    EXPECT_EQ (layer.finished[0].size(), 1);
    EXPECT_FALSE (layer.erased);
}

TEST_F (BrushToolTest, DabsAreEvenlySpacedAndTheRemainderCarriesOver)
{
    // Tip width 40: spacing 8, dab square +- 23.
    ASSERT_EQ (tool->getTipWidth(), 40);
    EXPECT_EQ (tool->dabSquare ({ 100, 100 }), ImageRegion::of (77, 77, 123, 123));

    down ({ 100, 100 });
    dragTo ({ 120, 100 });
    // From 100 to 120 with a spacing of 8, dabs fall at 100, 108 and 116. The 4 pixels left over
    // count towards the next dab instead of being lost.
    ASSERT_EQ (layer.dabs.size(), 3);
    EXPECT_EQ (layer.dabs[1], juce::Point<float> (108, 100));
    EXPECT_EQ (layer.dabs[2], juce::Point<float> (116, 100));
    EXPECT_EQ (layer.previousPoints[2], juce::Point<float> (108, 100));
    EXPECT_EQ (tool->getLastPoint(), juce::Point<float> (116, 100));

    dragTo ({ 121, 100 });
    EXPECT_EQ (layer.dabs.size(), 3) << "5 pixels from the last dab lays nothing";
    // The right edge is 120 + 23 = 143, taken from the pointer position of the drag that laid
    // dabs; the last dab at 116 would reach only 139. The move to 121 laid nothing and does not
    // widen the region.
    EXPECT_EQ (tool->getStrokeRegion(), ImageRegion::of (77, 77, 143, 123));

    up ({ 121, 100 });
    ASSERT_EQ (layer.finished.size(), 1);
    EXPECT_EQ (layer.finished[0].size(), 3) << "the release point is not a dab";

    // Dabs follow the view transform into document pixels.
    view->setTransform (2.0f, 10.0f, 20.0f);
    // The offset is removed before the scale: (210 - 10) / 2 = 100 and (220 - 20) / 2 = 100.
    down ({ 210, 220 });
    EXPECT_EQ (layer.dabs.getLast(), juce::Point<float> (100, 100));
    up ({ 210, 220 });
}

TEST_F (BrushToolTest, TwoPointersDrawNothingUntilEveryPointerIsUp)
{
    down ({ 100, 100 });
    const int afterFirst = layer.dabs.size();
    // A second press during a stroke cancels it. The drag of 30 pixels would otherwise lay more
    // dabs, and the release reports no finished stroke, though the dab from the first press stays
    // recorded.
    down ({ 150, 100 });
    dragTo ({ 180, 100 });
    up ({ 180, 100 });
    EXPECT_TRUE (layer.finished.isEmpty());
    EXPECT_EQ (layer.dabs.size(), afterFirst);

    down ({ 50, 50 });
    up ({ 50, 50 });
    EXPECT_EQ (layer.finished.size(), 1) << "a new press draws normally";
}

TEST_F (BrushToolTest, RendersItselfOnlyWhenTheLayerAsks)
{
    down ({ 100, 100 });
    dragTo ({ 120, 100 });
    up ({ 120, 100 });
    EXPECT_TRUE (docApp->renderedRegions.isEmpty());

    layer.repaintWhileDrawing = true;
    down ({ 100, 100 });
    dragTo ({ 120, 100 });
    up ({ 120, 100 });
    // One render for each of press, drag and release. The drag's region starts at its first new
    // dab, 108 - 23 = 85, and ends at the pointer, 120 + 23 = 143, so the dab at 100 is not drawn
    // again on its own account.
    ASSERT_EQ (docApp->renderedRegions.size(), 3);
    EXPECT_EQ (docApp->renderedRegions[1], ImageRegion::of (85, 77, 143, 123));
}

TEST_F (BrushToolTest, CursorShowsTheBrushDiameterAndFollowsSettingsOnlyWhileOn)
{
    EXPECT_EQ (SxBrushTool::cursorDiameter (40, 0.2f, 1.0f), 76);
    EXPECT_EQ (SxBrushTool::cursorDiameter (40, 1.0f, 2.0f), 136);
    EXPECT_EQ (SxBrushTool::cursorDiameter (40, -1.0f, 1.0f), 80);

    docApp->setCurrentTool (nullptr);
    EXPECT_EQ (view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    // A size set while the tool is off changes the tip but must leave the view's cursor alone; the
    // brush cursor appears once the tool is current again.
    tool->setBrushSize (80.0f);
    EXPECT_EQ (tool->getTipWidth(), 80);
    EXPECT_EQ (view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    docApp->setCurrentTool (tool.get());
    EXPECT_NE (view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    ActiveChanges changes;
    tool->setListener (&changes);
    tool->setActive (true);
    tool->setActive (true);
    EXPECT_EQ (changes.reports, juce::Array<bool> (true, true)) << "told also when nothing changes";
    // changes is local to this test while the tool lives until TearDown, so the listener is
    // removed before it goes out of scope.
    tool->setListener (nullptr);
}

TEST_F (BrushToolTest, AHugeViewScaleShowsTheCrosshairInsteadOfAnOutline)
{
    docApp->setCurrentTool (tool.get());
    view->setTransform (8.0f, 0.0f, 0.0f);
    tool->setBrushSize (400.0f); // an outline of some 6000 pixels
    // Makes sure the outline really exceeds the limit, so the crosshair below cannot pass for
    // another reason.
    ASSERT_GT (SxBrushTool::cursorDiameter (400.0f, tool->getSoftness(), view->getScale()),
               SxBrushTool::maxCursorDiameter);
    EXPECT_EQ (view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
}

TEST_F (BrushToolTest, StrokesDrivenByCode)
{
    tool->beginStrokeAt (10, 10);
    tool->continueStrokeTo (30, 10);
    tool->endStrokeAt (30, 10);
    // The same spacing without pointer events: dabs at 10, 18 and 26, and the end at 30, 4 pixels
    // further, adds none.
    EXPECT_EQ (layer.dabs.size(), 3);
    ASSERT_EQ (layer.finished.size(), 1);
    EXPECT_EQ (layer.finished[0].size(), 3);
}
