/*
 * Drives the control panels of the paper and signature layers as a user would and checks what
 * reaches the layer. Each layer is attached to a host and the working picture, builds its panel,
 * and then gets clicks, picks, text or mouse events. The tests read the result back from the
 * layer's own values, the label texts and the host's count of undo states. Much of the panel work
 * arrives through the message queue, so pending messages are run before such results are read.
 * Controls are released before their layer goes out of scope.
 */
#include "DocumentTestSupport.h"
#include "document/SxCenterResizePlacementTool.h"
#include "document/SxDrawCanvasDialogComponent.h"
#include "document/SxDrawOnCanvasComponent.h"
#include "foundation/SxImageAlphaByte.h"
#include "platform/SxResourcePack.h"
#include "layers/paper/CanvasEffectV2Panel.h"
#include "layers/signature/SignatureLayerPanel.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "ui/GenericImageList.h"
#include "ui/SegmentController.h"
#include "ui/SxColorChipSelectionSlider.h"
#include "ui/SxComboBox.h"
#include "ui/SxLabelImageList.h"
#include "ui/SxLabelImageListSlider.h"
#include "ui/SxLabel.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxSegmentButton.h"
#include "ui/SxLabelSlider.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxThreeImageButton.h"

using namespace lumivale::test;

namespace
{
    // Stands in for the application: it hands out the working picture and counts undo states, so a
    // test can tell one undo step from several.
    struct Host : public LayerCallback
    {
        SxImageRgbaBytes* getWorkingImage() override   { return working; }
        void addUndoState() override                   { ++undoStates; }

        SxImageRgbaBytes* working = nullptr;
        int undoStates = 0;
    };

    // Picks entry `index` of an image list as the user does: open, click, slide out.
    void pick (GenericImageList& list, int index)
    {
        // The list's timers are fired by hand in the order a real pick would reach them, so no
        // test waits for an animation. The last call delivers an update that is still queued,
        // which lets the caller check the layer straight away.
        list.toggleOpen();
        list.timerCallback (GenericImageList::openTimer);
        // A failure here leaves only this helper; the calling test runs on and fails at its own
        // checks.
        ASSERT_LT (index, list.getThumbnails().size());
        list.buttonClicked (list.getThumbnails()[index]);
        list.timerCallback (GenericImageList::closedTimer);
        list.timerCallback (GenericImageList::endModalTimer);
        list.timerCallback (GenericImageList::reportTimer);
        list.handleUpdateNowIfNeeded();
    }

    juce::MouseEvent eventAt (juce::Component& target, juce::Point<float> position)
    {
        return pointerEvent (target, position, position);
    }
}

class LayerPanelTest : public PictureDocumentTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because it provides the document whose working picture
        // the host hands out.
        PictureDocumentTest::SetUp();
        host.working = docApp->working.get();
    }

    template <class LayerType>
    void attach (LayerType& layer)
    {
        // The callback goes in before the picture, so the host is already reachable while the
        // layer handles its new source.
        layer.setLayerCallback (&host);
        layer.sourceImageChanged (docApp->working.get(), false);
    }

    Host host;
};

TEST_F (LayerPanelTest, ThePaperPageChoosesEdgesAndPapersThroughThePicker)
{
    CanvasEffectV2 paper;
    attach (paper);
    // Starts from no edge and a plain colour background, so the later pick and background switch
    // are real changes.
    paper.setEdgeImageName (CanvasEffectV2::noEdgeName);
    paper.imageStyleMode = 0;
    paper.buildAdjustPanel();
    runPendingMessages();

    // A cast to a reference throws if the layer built another kind of panel, so no null check is
    // needed here.
    const auto& c = dynamic_cast<CanvasEffectV2Panel&> (*paper.getLayerControls()).getControls();
    ASSERT_NE (c.edgeList.getComponent(), nullptr);
    ASSERT_NE (c.paperList.getComponent(), nullptr);
    EXPECT_EQ (paper.getTabPages().getFirst()->getName(), "Adjust");
    EXPECT_EQ (c.edgeList->getLabel()->getText(), "Artistic Edges");
    EXPECT_FALSE (c.paperList->isVisible());
    EXPECT_EQ (c.colorChip->getLabel().getText(), "Paper Color");

    const auto edges = resourceEntryNames ("Thumbnail_Edges", false);
    ASSERT_GT (edges.size(), 2);
    // The picker lists its entries in the order of the resource names, so entry 2 has to give the
    // layer edges[2]. The size check above keeps that index valid.
    pick (*c.edgeList->getPicker(), 2);
    EXPECT_EQ (paper.getEdgeImageName(), edges[2]);
    EXPECT_EQ (c.edgeList->getLabel()->getText(), "Edge Blend");
    EXPECT_EQ (host.undoStates, 1);

    // Paper background: the paper list shows and the chip tints.
    c.backgroundRow->getSegments().buttonClicked (c.backgroundRow->getSegments().getSegment (1));
    // The second background segment has index 1, and that index is what the layer stores as its
    // mode.
    EXPECT_EQ (paper.imageStyleMode, 1);
    EXPECT_TRUE (c.paperList->isVisible());
    EXPECT_EQ (c.colorChip->getLabel().getText(), "Paper Tint");

    const auto papers = resourceEntryNames ("GessoroStudio_Thumbnail_CanvasPapers", false);
    ASSERT_GT (papers.size(), 1);
    pick (c.paperList->getPicker(), 1);
    EXPECT_EQ (paper.getCanvasImageName(), papers[1]);

    // The segment's index becomes the style number, and the row's label is rewritten to name the
    // chosen style.
    c.styleRow->getSegments().buttonClicked (c.styleRow->getSegments().getSegment (4));
    EXPECT_EQ (paper.canvasStyle, 4);
    EXPECT_EQ (c.styleRow->getLabel().getText(), "Paper Style: Smooth Canvas");
    paper.releaseControls();
}

// A layer drawn straight over the paper lays its strokes by the paper's
// colour: a new colour draws it again, a placement reset does not.
TEST_F (LayerPanelTest, ANewPaperColourRedrawsTheLayersDrawnOverIt)
{
    LayerManager manager;
    auto* paper = new CanvasEffectV2();
    auto* above = new Layer();
    // The layer above does not depend on its input, yet a new paper colour still has to mark it
    // for drawing.
    above->dependsOnInput = false;
    manager.appendLayer (paper);
    manager.appendLayer (above);
    attach (*paper);
    paper->imageStyleMode = 0;
    paper->buildAdjustPanel();
    runPendingMessages();
    const auto& c = dynamic_cast<CanvasEffectV2Panel&> (*paper->getLayerControls()).getControls();

    // A bare component that belongs to no panel: its name is all the layer can recognise it by.
    juce::Component reset;
    reset.setName ("resetImageToolButton");

    // The second case repeats the colour set by the first, so only the sender differs and no
    // colour change is left to cause a redraw.
    const struct { const char* name; PackedColor colour; juce::Component* sender; bool redraws; } cases[] = {
        { "a new colour", packed::make (255, 138, 108, 82), c.colorChip.getComponent(), true },
        { "the same colour, the placement reset", packed::make (255, 138, 108, 82), &reset, false },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        // Cleared before each case, so the flag read below can only come from this one control
        // change.
        above->setDirty (false);
        paper->canvasColor = k.colour;
        paper->controlChanged (k.sender);
        EXPECT_EQ (above->isDirty(), k.redraws);
    }

    paper->releaseControls();
    manager.removeAllLayers (true, true);
}

TEST_F (LayerPanelTest, ThePaperEdgeMovesWithThePlacementToolAsOneUndoStep)
{
    CanvasEffectV2 paper;
    attach (paper);
    paper.buildToolPanel();
    auto& panel = dynamic_cast<CanvasEffectV2Panel&> (*paper.getLayerControls());
    auto* tool = dynamic_cast<SxPlacementTool*> (panel.getControls().placementTool.getComponent());
    ASSERT_NE (tool, nullptr);
    docApp->setCurrentTool (tool);

    // The picture is 400 x 300, so an untouched edge placement is centred at (200, 150) and is
    // selected without a click.
    EXPECT_EQ (paper.getEdgePlacement().center, juce::Point<float> (200, 150));
    EXPECT_TRUE (paper.getEdgePlacement().isSelected);

    // The right edge's middle, pulled in by 100 pixels.
    view->mouseDown (eventAt (*view, { 400, 150 }));
    // Two drag steps are sent so that the undo count below shows that steps within one gesture do
    // not add up.
    view->mouseDrag (eventAt (*view, { 350, 150 }));
    view->mouseDrag (eventAt (*view, { 300, 150 }));
    view->mouseUp (eventAt (*view, { 300, 150 }));

    const auto moved = paper.getEdgePlacement();
    // The left edge stays at 0 while the right one goes from 400 to 300. That leaves a width of
    // 300 and a centre of (0 + 300) / 2 = 150, with the height still 300.
    EXPECT_EQ (moved.scale, juce::Point<float> (300, 300));
    EXPECT_EQ (moved.center, juce::Point<float> (150, 150));
    EXPECT_EQ (host.undoStates, 1);
    EXPECT_TRUE (paper.isDirty());

    // The reset button covers the picture again.
    juce::Component reset;
    reset.setName ("resetImageToolButton");
    paper.controlChanged (&reset);
    EXPECT_EQ (paper.getEdgePlacement().scale, juce::Point<float> (400, 300));
    docApp->setCurrentTool (nullptr);
    paper.releaseControls();
}

TEST_F (LayerPanelTest, TheSignaturePageSwitchesStylesAppliesTextAndStoresAPaintedSignature)
{
    SignatureLayer signature;
    attach (signature);
    signature.sigStyle = 0;
    signature.buildAdjustPanel();
    auto& panel = dynamic_cast<SignatureLayerPanel&> (*signature.getLayerControls());
    const auto& c = panel.getControls();
    ASSERT_NE (c.styleRow.getComponent(), nullptr);
    // Both holders stay in the panel and the style switch fades between them, so alpha tells which
    // one is showing.
    EXPECT_EQ (c.typeHolder->getAlpha(), 1.0f);
    EXPECT_EQ (c.paintHolder->getAlpha(), 0.0f);
    // One font box serves all signature panels. It sits in the type holder of the panel that is
    // built and has no parent once the controls are released, as the last check of this test
    // shows.
    EXPECT_EQ (SignatureLayerPanel::getSharedFontBox().getParentComponent(), c.typeHolder.getComponent());

    // Typing marks the text pending; Apply Text renders it and clears the mark.
    c.textEditor->setText ("Jane Doe", true);
    runPendingMessages();
    EXPECT_EQ (signature.getText(), "Jane Doe");
    EXPECT_TRUE (signature.textChangePending);
    EXPECT_TRUE (c.applyTextButton->isEnabled());
    // triggerClick only posts the click, so the button's action has not run until the messages are
    // pumped.
    c.applyTextButton->triggerClick();
    runPendingMessages();
    EXPECT_FALSE (signature.textChangePending);
    EXPECT_FALSE (c.applyTextButton->isEnabled());

    c.styleRow->getSegments().buttonClicked (c.styleRow->getSegments().getSegment (1));
    EXPECT_EQ (signature.sigStyle, 1);
    EXPECT_EQ (c.typeHolder->getAlpha(), 0.0f);
    EXPECT_EQ (c.paintHolder->getAlpha(), 1.0f);

    // Draw in the editor: Cancel puts the pad mask back, Apply stores the strokes.
    const auto* padMask = signature.getSignaturePadMask();
    ASSERT_NE (padMask, nullptr);
    // The bytes are copied because the mask is changed in place; the same pointer is read again
    // after each pass below.
    const std::vector<uint8_t> blank (padMask->pixels, padMask->pixels + padMask->getNumBytes());

    // Cancel has to come first. Its pass must end with the blank mask, which also gives the Apply
    // pass a clean start; the other way round, the stored stroke would still be there.
    for (bool apply : { false, true })
    {
        c.editButton->triggerClick();
        runPendingMessages();
        auto* dialog = panel.getDrawDialog();
        ASSERT_TRUE (dialog->isOpen());
        auto& pad = *dialog->getPad();
        pad.mouseDown (eventAt (pad, { 100, 100 }));
        pad.mouseDrag (eventAt (pad, { 300, 150 }));
        pad.mouseUp (eventAt (pad, { 300, 150 }));
        dialog->buttonClicked (apply ? dialog->getApplyButton() : dialog->getCancelButton());
        runPendingMessages();

        const std::vector<uint8_t> now (padMask->pixels, padMask->pixels + padMask->getNumBytes());
        // After Cancel the bytes equal the blank copy and no draw list exists; after Apply they
        // differ and there is exactly one.
        EXPECT_EQ (now == blank, ! apply);
        EXPECT_EQ (signature.getDrawLists().size(), apply ? 1u : 0u);
    }

    // The small pad in the panel shows the applied stroke too, and nothing from the cancelled
    // pass.
    EXPECT_EQ (c.pad->getStrokes().size(), 1u);

    // The reset button puts the signature back at the centre, 700 x 250, as one undo step.
    signature.buildToolPanel();
    // Centre and angle are both moved off their defaults, so the reset has something to undo in
    // each.
    auto moved = signature.getPlacement();
    moved.center = { 30, 40 };
    moved.orientation = 1.0;
    signature.setPlacement (moved);
    // Earlier steps of this test may have added undo states, so only the increase is checked.
    const int undoStates = host.undoStates;
    juce::Component reset;
    reset.setName ("resetImageToolButton");
    signature.controlChanged (&reset);
    EXPECT_EQ (signature.getPlacement().center, juce::Point<float> (200, 150));
    // The size is fixed and not fitted to the picture: 700 is wider than the 400 pixels available.
    EXPECT_EQ (signature.getPlacement().scale, juce::Point<float> (700, 250));
    EXPECT_EQ (signature.getPlacement().orientation, 0.0);
    EXPECT_EQ (host.undoStates, undoStates + 1);
    // A stroke carries the size of the pad it belongs to, and after the reset that still matches
    // the panel's pad.
    EXPECT_EQ (c.pad->getStrokes()[0].padSize, juce::Point<float> ((float) c.pad->getWidth(), (float) c.pad->getHeight()));

    signature.releaseControls();
    EXPECT_EQ (SignatureLayerPanel::getSharedFontBox().getParentComponent(), nullptr);
}

TEST_F (LayerPanelTest, ATypedSignatureUsesAnInstalledFont)
{
    const int id = SignatureLayer::findInstalledFontId ("DejaVu Sans");
    ASSERT_GT (id, 0) << "fonts-dejavu is installed by the set-up script";
    EXPECT_EQ (SignatureLayer::getFontForId (id).getTypefaceName(), "DejaVu Sans");
    // Id 0 stands for no particular font and falls back to the default typeface, which is why a
    // found font must have an id above 0.
    EXPECT_EQ (SignatureLayer::getFontForId (0).getTypefaceName(), juce::Font().getTypefaceName());
    auto& box = SignatureLayerPanel::getSharedFontBox();

    {
        // Whatever font the random pick shows is the layer's font.
        SignatureLayer signature;
        attach (signature);
        signature.buildAdjustPanel();
        // The pick is random, so the test compares the layer with the box instead of expecting a
        // certain name.
        EXPECT_EQ (signature.currentSelectedFont, box.getSelectedId());
        signature.releaseControls();
    }

    // Choosing the font the box shows keeps it; choosing another takes it and draws again.
    const auto& readable = SignatureLayer::getReadableFontIds();
    // Takes the first readable font unless that is the one under test, and then the last. With a
    // single readable font both ends are the same, which the next check reports.
    const int other = readable.front() != id ? readable.front() : readable.back();
    ASSERT_NE (other, id) << "the set-up installs more than one font that draws letters";

    for (const int shownFirst : { id, other })
    {
        SignatureLayer signature;
        // Set before the panel is built, so that the box opens on this font and not on a random
        // one.
        signature.currentSelectedFont = shownFirst;
        attach (signature);
        signature.buildAdjustPanel();
        EXPECT_EQ (box.getSelectedId(), shownFirst);
        signature.setDirty (false);
        // The synchronous notification runs the panel's handler before the call returns. On the
        // first pass the box already shows this id, so the layer has to stay clean; on the second
        // the id changes and the layer becomes dirty.
        box.setSelectedId (id, juce::sendNotificationSync);
        EXPECT_EQ (signature.currentSelectedFont, id) << shownFirst;
        EXPECT_EQ (signature.isDirty(), shownFirst != id) << shownFirst;
        signature.releaseControls();
    }

    SignatureLayer::Content content;
    content.text = "Signature";
    content.currentSelectedFont = id;
    SxOwned<SxImageAlphaByte> mask (SignatureLayer::buildSignatureMask (content, 700, 250));
    ASSERT_NE (mask.get(), nullptr);
    // The strongest pixel is exactly 170 of 255, about two thirds opaque. This shows both that
    // letters were drawn and that they are never fully opaque.
    EXPECT_EQ (*std::max_element (mask->pixels, mask->pixels + mask->getNumBytes()), 170);
}
