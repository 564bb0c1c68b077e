/*
 * Checks that strokes drawn on a pad reach a mask twice its size, and that the dialog around the
 * pad either hands those strokes on or undoes them. Pointer events go straight to the pad, which
 * keeps points in its own units and stamps the mask as they arrive. The tests then compare mask
 * bytes, where 255 is blank and ink is lower. The dialog draws into the caller's mask directly, so
 * closing without applying has to put the old bytes back.
 */
#include "DocumentTestSupport.h"
#include "document/SxDrawCanvasDialogComponent.h"
#include "document/SxDrawOnCanvasComponent.h"
#include "foundation/SxImageAlphaByte.h"
#include <algorithm>

using namespace lumivale::test;

namespace
{
    juce::MouseEvent padEvent (juce::Component& target, juce::Point<float> position)
    {
        return pointerEvent (target, position, position);
    }

    // The caller owns the result. At 1400 x 500 it is exactly twice a 700 x 250 pad in both
    // directions, so a pad point maps to the mask by doubling.
    SxImageAlphaByte* makeBlankMask()
    {
        auto* mask = new SxImageAlphaByte (1400, 500);
        std::fill (mask->pixels, mask->pixels + mask->getNumBytes(), (uint8_t) 255);
        return mask;
    }

    // padSize is the size the points were measured against; a pad of another size uses it to
    // rescale them.
    DrawnStroke strokeOf (std::initializer_list<juce::Point<float>> points, juce::Point<float> padSize)
    {
        DrawnStroke stroke;
        stroke.points.addArray (points);
        stroke.padSize = padSize;
        return stroke;
    }

    // Returns a copy, so a snapshot taken before drawing stays as it was while the mask changes.
    std::vector<uint8_t> bytesOf (const SxImageAlphaByte& mask)
    {
        return { mask.pixels, mask.pixels + mask.getNumBytes() };
    }

    // Keeps a copy of the strokes from each callback, so a test can check both what was applied
    // and how often.
    struct AppliedStrokes : public SxDrawCanvasDialogCallback
    {
        void drawingApplied (SxDrawCanvasDialogComponent*, const DrawnStrokes& strokes) override
        {
            applied.push_back (strokes);
        }

        std::vector<DrawnStrokes> applied;
    };
}

class SignaturePadTest : public DocumentUiTest
{
protected:
    SxOwned<SxImageAlphaByte> mask { makeBlankMask() };
};

TEST_F (SignaturePadTest, LiveStrokesStampIntoTheMaskAtTheWholeNumberScale)
{
    SxDrawOnCanvasComponent pad ("signatureDrawnComponent", nullptr);
    pad.setBounds (0, 0, 700, 250);
    pad.setTargetMask (mask.get());
    pad.setBrushSize (20.0f);

    pad.mouseDown (padEvent (pad, { 100, 40 }));
    ASSERT_EQ (pad.getStrokes().size(), 1u);
    EXPECT_EQ (pad.getStrokes()[0].points.size(), 1);
    EXPECT_LT (mask->getRow (80)[200], 255);
    // Mask column 400 is pad x 200, far beyond the reach of a 20-pixel tip at x 100, so it must
    // still be blank.
    EXPECT_EQ (mask->getRow (80)[400], 255);
    EXPECT_EQ (pad.getDisplayImage().getPixelAt (200, 80).getRed(), mask->getRow (80)[200]);

    // 10 pixels with a 20-pixel tip: three points 20 / 7 apart; the rest carries over.
    pad.mouseDrag (padEvent (pad, { 110, 40 }));
    const auto& points = pad.getStrokes()[0].points;
    ASSERT_EQ (points.size(), 4);
    EXPECT_NEAR (points[3].x, 100.0f + 3.0f * 20.0f / 7.0f, 1.0e-4f);

    // The three steps used 60 / 7 = 8.57 of the 10 pixels and left 1.43. One more pixel makes
    // 2.43, still short of the 2.86 needed for a fifth point.
    pad.mouseDrag (padEvent (pad, { 111, 40 }));
    EXPECT_EQ (pad.getStrokes()[0].points.size(), 4);

    // A replay maps the pad's point (100, 40) to the mask's (200, 80).
    SxOwned<SxImageAlphaByte> replayed { makeBlankMask() };
    SxDrawOnCanvasComponent replay ("replay", nullptr);
    replay.setBounds (0, 0, 700, 250);
    replay.setStrokes ({ strokeOf ({ { 100.0f, 40.0f } }, { 700.0f, 250.0f }) });
    replay.setTargetMask (replayed.get());
    replay.redrawStrokes();
    EXPECT_EQ (replay.getStrokes()[0].points[0], juce::Point<float> (200, 80));
    EXPECT_LT (replayed->getRow (80)[200], 255);
}

TEST_F (SignaturePadTest, StrokesStretchToThePadAndAReadOnlyPadIgnoresThePointer)
{
    SxDrawOnCanvasComponent pad ("preview", nullptr);
    pad.setBounds (0, 0, 210, 90);
    pad.setStrokes ({ strokeOf ({ { 700.0f, 250.0f }, { 350.0f, 125.0f } }, { 700.0f, 250.0f }) });
    EXPECT_NEAR (pad.getStrokes()[0].points[0].x, 210.0f, 1.0e-3f);     // x by 0.3
    EXPECT_NEAR (pad.getStrokes()[0].points[1].y, 45.0f, 1.0e-3f);      // y by 0.36
    EXPECT_EQ (pad.getStrokes()[0].padSize, juce::Point<float> (210, 90));

    // The pad gets a mask first, so unchanged bytes below are due to drawingEnabled and not to a
    // missing target.
    pad.setTargetMask (mask.get());
    pad.drawingEnabled = false;
    const auto before = bytesOf (*mask);
    pad.mouseDown (padEvent (pad, { 50, 50 }));
    pad.mouseUp (padEvent (pad, { 50, 50 }));
    EXPECT_EQ (pad.getStrokes().size(), 1u);
    EXPECT_EQ (bytesOf (*mask), before);
}

TEST_F (SignaturePadTest, ApplyHandsBackTheStrokesAndCancelEscapeOrAClickOutsidePutsTheMaskBack)
{
    enum class Close { apply, cancel, escape, outside, clearThenApply };

    for (auto how : { Close::apply, Close::cancel, Close::escape, Close::outside, Close::clearThenApply })
    {
        mask.reset (makeBlankMask());
        // A mark that a blank mask lacks: a cancel that merely wiped the mask to 255 would fail
        // the comparison.
        mask->getRow (10)[10] = 7;     // ink from before the editor opened
        const auto atOpening = bytesOf (*mask);
        // Declared before the dialog, so it outlives the dialog that holds its address.
        AppliedStrokes owner;
        SxDrawCanvasDialogComponent dialog ("drawDialog", &owner);

        dialog.buildDialog (nullptr, {}, mask.get(), "Signature Editor");
        dialog.setBrushSize (20.0f);
        ASSERT_TRUE (dialog.isOpen());
        ASSERT_EQ (dialog.getHolder()->getParentComponent(), app.get());
        EXPECT_EQ (dialog.getPad()->getWidth(), 700);

        auto& pad = *dialog.getPad();
        pad.mouseDown (padEvent (pad, { 100, 100 }));
        pad.mouseDrag (padEvent (pad, { 200, 120 }));
        pad.mouseUp (padEvent (pad, { 200, 120 }));
        // Proves the drawing changed the mask, without which the restored bytes checked later
        // would mean nothing.
        EXPECT_NE (bytesOf (*mask), atOpening);

        switch (how)
        {
            case Close::apply:          dialog.buttonClicked (dialog.getApplyButton()); break;
            case Close::cancel:         dialog.buttonClicked (dialog.getCancelButton()); break;
            case Close::escape:         EXPECT_TRUE (dialog.getHolder()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); break;
            case Close::outside:        static_cast<SxComponent*> (dialog.getHolder())->modalDismiss(); break;
            case Close::clearThenApply: dialog.buttonClicked (dialog.getClearButton());
                                        dialog.buttonClicked (dialog.getApplyButton()); break;
        }

        // Lets anything the close has queued run before the dialog and its parent are checked.
        runPendingMessages();
        EXPECT_FALSE (dialog.isOpen());
        EXPECT_EQ (app->getNumChildComponents(), 1);     // only the document view

        if (how == Close::apply)
        {
            ASSERT_EQ (owner.applied.size(), 1u);
            ASSERT_EQ (owner.applied[0].size(), 1u);
            EXPECT_EQ (owner.applied[0][0].padSize, juce::Point<float> (700, 250));
            EXPECT_NE (bytesOf (*mask), atOpening);
        }
        else if (how == Close::clearThenApply)
        {
            ASSERT_EQ (owner.applied.size(), 1u);
            // Applying after a clear still calls back once, with an empty list, which the owner
            // can tell apart from a cancel that makes no call.
            EXPECT_TRUE (owner.applied[0].empty());
        }
        else
        {
            EXPECT_TRUE (owner.applied.empty());
            EXPECT_EQ (bytesOf (*mask), atOpening);
        }
    }
}
