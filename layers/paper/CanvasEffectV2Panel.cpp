/*
 * Builds the controls of the Paper layer, binds them directly to the layer's fields and turns
 * edits into published settings, undo states and render requests. The build methods create the
 * rows; refreshControls then fits names, visibility and bindings to the layer's current state, so
 * it has to run after a build and after a change of edge or background mode. Slider and segment
 * edits arrive in controlChanged, while picture choices go through imageChosen to the layer's own
 * choose methods. The placement tool works on editedPlacement, a copy that is written back through
 * the layer's setter.
 */
#include "layers/paper/CanvasEffectV2Panel.h"
#include "layers/stack/AdjustPage.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "document/GenericAppDocument.h"
#include "document/SxPlacementTool.h"
#include "foundation/UiImageTable.h"
#include "ui/GenericImageList.h"
#include "ui/SxColorChipSelectionSlider.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxImageButton.h"
#include "ui/SxLabel.h"
#include "ui/SxLabelImageList.h"
#include "ui/SxLabelImageListSlider.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxLabelSlider.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxOffsetControl.h"

namespace
{
    // Indexed by canvasStyle, so the order must follow the style numbers and the count must equal
    // numPaperStyles.
    const char* const styleNames[] = { "Canvas", "Sketch", "Charcoal", "Chalk", "Smooth Canvas" };
}

//==============================================================================
CanvasEffectV2Panel::CanvasEffectV2Panel (CanvasEffectV2& layer)
    : LayerControlsBase (layer), paper (layer)
{
}

CanvasEffectV2Panel::~CanvasEffectV2Panel() = default;

// Tells the two lists apart by component name, so these strings must match the names given in the
// row builders. A null list yields an empty name and nothing happens.
void CanvasEffectV2Panel::imageChosen (GenericImageList* list, int index)
{
    const auto listName = list != nullptr ? list->getName() : juce::String();

    if (listName == "edgeImageList")
        paper.chooseEdgeImage (index);
    else if (listName == "canvasImageList")
        paper.choosePaperImage (index);
}

void CanvasEffectV2Panel::releaseControls()
{
    // Emptied before the base class releases the controls, so that a later refresh finds null
    // handles and skips them.
    controls = {};
    LayerControlsBase::releaseControls();
}

SxComponent* CanvasEffectV2Panel::buildToolPanel()
{
    LayerControlsBase::buildToolPanel();

    auto* tool = adjustpage::makePlacementTool<SxPlacementTool>();
    adjustpage::addPlacementTool (layer, *tool, *this);
    controls.placementTool = tool;

    {
        // Renders copy the placement under this lock, so the flag is set under it too. The block
        // ends before the refresh, which keeps the lock short.
        const juce::ScopedLock sl (paper.settingsLock);
        paper.edgePlacement.isSelected = true;
    }

    layer.refreshControls();
    return toolStrip.getComponent();
}

void CanvasEffectV2Panel::buildAdjustPanel()
{
    LayerControlsBase::buildAdjustPanel();
    auto* page = tabPages.getFirst();

    if (page == nullptr)
        return;

    // The rows go in between prepare and finish, and the refresh comes last because it needs the
    // control handles which the row builders store.
    adjustpage::prepare (*page);
    buildPaperRows (*page);
    buildEdgeRows (*page);
    adjustpage::finish (*page);
    layer.refreshControls();
}

void CanvasEffectV2Panel::controlChanged (juce::Component* sender)
{
    LayerControlsBase::controlChanged (sender);

    const auto senderName = sender != nullptr ? sender->getName() : juce::String();

    if (senderName == "resetImageToolButton")
    {
        // Puts the painted edge back over the whole working image; the steps at the end of this
        // method then record and render it like other edits.
        if (auto* host = paper.getLayerCallback())
            paper.placeEdgeOver (host->getWorkingImage());
    }
    else if (senderName == "canvasStyleSegment" || senderName == "canvasSlider" || senderName == "canvasScaleSlider")
    {
        // The layers above read the published values.
        if (auto* layerManager = paper.getLayerManager())
            layerManager->markAllLayersDirty();
    }

    // A copy taken before publish. Taken afterwards, it would equal the new values and the
    // comparison below could not detect a change. Without a manager it is empty and the comparison
    // is skipped.
    auto* layerManager = paper.getLayerManager();
    const auto publishedBefore = layerManager != nullptr ? layerManager->getSettingsDictionary().getAllProperties()
                                                         : juce::StringPairArray();
    paper.publish();

    // A new paper colour changes how the layers drawn over it lay their strokes.
    if (layerManager != nullptr && layerManager->getSettingsDictionary().getAllProperties() != publishedBefore)
        layerManager->markAllLayersDirty();

    // Reached for every sender, known or not, so each call adds one undo state and one render
    // request.
    paper.refreshControls();
    paper.addUndoState();
    paper.requestRender (nullptr);
}

void CanvasEffectV2Panel::buildPaperRows (SxMainTabComponent& page)
{
    auto* style = new SxLabelSegmentController ("canvasStyleSegment", "Paper Style", &paper.canvasStyle, false, false);
    // Segments take the row's size when they are built: the page's full width.
    style->setSize (227, 53);
    page.addFullWidthControl (style);
    // The segments carry no text; the tooltips, and the row label set in refreshControls, name the
    // styles.
    style->addSegments ({}, CanvasEffectV2::numPaperStyles);

    for (auto* name : styleNames)
        style->addSegmentTooltip (name);

    style->rebuildSegments();
    style->listener = &layer;
    controls.styleRow = style;

    page.addControlPair (adjustpage::makeSlider (layer, "canvasSlider", "Texture Strength", &paper.canvasDepth,
                                     "Controls how strong the paper texture is."),
                         adjustpage::makeSlider (layer, "canvasScaleSlider", "Texture Scale", &paper.canvasScale,
                                     "Controls the overall size of the texture."));

    auto* backgroundRow = new SxComponent ("paperBackgroundRow");
    sx::setBounds (*backgroundRow, "0, 0, left + parent.width, top + 60");
    backgroundRow->setSize (227, 60);

    auto* background = new SxLabelSegmentController ("imageStyleSegmentController", "Paper Background",
                                                     &paper.imageStyleMode, false, false);
    background->setSize (180, 53);
    // The order fixes the stored value: Color is 0 and Paper is 1, the value refreshControls tests
    // for paper mode.
    background->addSegments ("Color", 1);
    background->addSegments ("Paper", 1);
    background->addSegmentTooltip ("Changes the background to a solid color.");
    background->addSegmentTooltip ("Changes the background to paper.");
    background->rebuildSegments();
    background->listener = &layer;
    backgroundRow->addAndMakeVisible (background);
    background->setBounds (0, 0, 180, 53);
    controls.backgroundRow = background;

    auto* paperList = new SxLabelImageList ("canvasImageList", {}, "GessoroStudio_Thumbnail_CanvasPapers",
                                            "Select a Background Paper", false, true, {}, false, true);
    // imageChosen receives the picker, not the row around it, so the picker itself needs the name
    // that is compared there.
    paperList->getPicker().setName ("canvasImageList");
    paperList->getPicker().callback = &layer;
    backgroundRow->addAndMakeVisible (paperList);
    // With the row 227 wide, the picker starts at x = 177 and ends at the row's right border.
    sx::setBounds (*paperList, "parent.width - 50, 8, left + 50, top + 49");
    // The row keeps its picker where a full-width row would have it, which this small box cut off.
    sx::setBounds (paperList->getPicker(), "0, 0, left + parent.width, top + parent.height");
    controls.paperList = paperList;
    page.addFullWidthControl (backgroundRow, true);

    // One chip serves both background modes. It starts on the plain colour, and refreshControls
    // rebinds it to the tint and its strength in paper mode.
    auto* chip = new SxColorChipSelectionSlider ("canvasColorPicker", nullptr, "Paper Color", &paper.canvasColor,
                                                 false, false);
    chip->bindFloat (&paper.canvasColorStrength);
    chip->addSliderListener (&layer);
    chip->listener = &layer;
    chip->getSlider().setTooltip ("Change the color or tint of your background paper.");
    page.addFullWidthControl (chip);
    controls.colorChip = chip;
}

void CanvasEffectV2Panel::buildEdgeRows (SxMainTabComponent& page)
{
    auto* edges = new SxLabelImageListSlider ("edgeImageList", nullptr, "Edge Blend", "Thumbnail_Edges",
                                              "Select a painted edge", false, true, {}, false, true, false);
    // The row joins two settings: its slider edits canvasBlendStrength directly, while the picture
    // choice goes through the picker's callback.
    edges->bindFloat (&paper.canvasBlendStrength);
    edges->addSliderListener (&layer);
    edges->getSlider().setTooltip ("Add brushstrokes to the edge or your drawing.");

    if (auto* picker = edges->getPicker())
        picker->callback = &layer;

    page.addFullWidthControl (edges);
    controls.edgeList = edges;

    auto* strokeSize = adjustpage::makeSlider (layer, "strokeSizeSlider", "Edge Stroke Size", &paper.strokeSizeStrength,
                                   "Move left for small detailed strokes and right for large thick strokes.");
    page.addFullWidthControl (strokeSize);
    controls.strokeSizeSlider = strokeSize;

    auto* directionRow = new SxComponent ("shadeDirectionComponent");
    directionRow->setSize (227, 54);

    auto* label = new SxLabel ("directionLabel", "Stroke Direction");
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setInterceptsMouseClicks (false, false);
    directionRow->addAndMakeVisible (label);
    label->setBounds (0, 16, 100, 23);

    auto* knob = new SxOffsetControl();
    knob->setName ("directionSlider");
    // The knob writes the angle in radians; the layer's default of pi / 4 is 45 degrees.
    knob->bindAngle (&paper.direction);
    knob->bindDistance (&paper.knobDistance);
    knob->listener = &layer;
    knob->setTooltip ("Controls the overall direction of the strokes on the edge.");
    directionRow->addAndMakeVisible (knob);
    knob->setBounds (100, 0, 54, 54);
    page.addFullWidthControl (directionRow, true);
    controls.directionRow = directionRow;
    controls.directionKnob = knob;
}

//==============================================================================
void CanvasEffectV2Panel::refreshControls()
{
    LayerControlsBase::refreshControls();

    const auto edgeName = paper.getEdgeImageName();
    const bool hasEdge = edgeName != CanvasEffectV2::noEdgeName;
    const bool paperMode = paper.imageStyleMode == 1;

    if (auto* edges = controls.edgeList.getComponent())
    {
        // Selects by name, since the layer keeps the edge's name and not its place in the list.
        edges->selectImageByName (edgeName);

        if (auto* label = edges->getLabel())
            label->setText (hasEdge ? "Edge Blend" : "Artistic Edges", juce::dontSendNotification);
    }

    if (auto* paperList = controls.paperList.getComponent())
    {
        paperList->selectImageByName (paper.getCanvasImageName());
        paperList->setVisible (paperMode);
    }

    if (auto* chip = controls.colorChip.getComponent())
    {
        // Both bindings must change before refreshFromModel; otherwise the chip would show the
        // values of the mode just left.
        chip->bindColor (paperMode ? &paper.tintColor : &paper.canvasColor);
        chip->bindFloat (paperMode ? &paper.tintColorStrength : &paper.canvasColorStrength);
        chip->getLabel().setText (paperMode ? "Paper Tint" : "Paper Color", juce::dontSendNotification);
        chip->refreshFromModel();
    }

    if (auto* style = controls.styleRow.getComponent())
    {
        style->refreshFromModel();
        // The clamp keeps the lookup inside the array when the stored style is out of range: 7
        // would show the last name, "Smooth Canvas".
        style->setLabelText (juce::String ("Paper Style: ")
                             + styleNames[juce::jlimit (0, CanvasEffectV2::numPaperStyles - 1, paper.canvasStyle)]);
    }

    if (auto* background = controls.backgroundRow.getComponent())
        background->refreshFromModel();

    if (auto* page = tabPages.getFirst())
    {
        // Clears the registrations of the previous refresh, because updateControlLayout registers
        // the same controls again. The relayout follows so that it works with the new conditions.
        if (auto* controller = page->getController())
            controller->clearRegisteredControls();

        updateControlLayout();
        page->relayoutAnimated (400, false);
    }
}

// Registers the edge controls with the condition that an edge picture is chosen. It does not clear
// older registrations; refreshControls does that first.
void CanvasEffectV2Panel::updateControlLayout()
{
    auto* page = tabPages.getFirst();
    auto* controller = page != nullptr ? page->getController() : nullptr;

    if (controller == nullptr)
        return;

    const bool hasEdge = paper.getEdgeImageName() != CanvasEffectV2::noEdgeName;

    if (auto* row = controls.directionRow.getComponent())
        controller->registerControl (row, hasEdge);

    if (auto* slider = controls.strokeSizeSlider.getComponent())
        controller->registerControl (slider, hasEdge);

    // Registers the slider alone and not its row, so the picture list stays available for choosing
    // an edge when there is none.
    if (auto* edges = controls.edgeList.getComponent())
        controller->registerControl (&edges->getSlider(), hasEdge);
}

//==============================================================================
juce::Array<SxPlacement*> CanvasEffectV2Panel::getPlacements (SxPlacementTool*)
{
    // Refreshed from the layer at each call. The tool gets the address of a member, so the pointer
    // stays valid as long as the panel, and the tool can edit the copy without holding the
    // settings lock.
    editedPlacement = paper.getEdgePlacement();
    return { &editedPlacement };
}

void CanvasEffectV2Panel::placementSelected (SxPlacementTool*, SxPlacement*)
{
    // Writes the copy back so that a change of selection reaches the layer as well.
    paper.setEdgePlacement (editedPlacement);
}

void CanvasEffectV2Panel::placementChanged (SxPlacementTool* tool, SxPlacement* changed, const SxPlacement&,
                                            bool finished)
{
    // Compares addresses, so a change to some other placement does not overwrite the layer's.
    if (changed == &editedPlacement)
        paper.setEdgePlacement (editedPlacement);

    auto* view = tool != nullptr ? tool->getDocumentView() : nullptr;

    // The end of a drag: the overlay is removed, then one undo state and one full render cover the
    // whole movement. This comes before the tool check below, so the change is recorded even when
    // tool is null.
    if (finished)
    {
        if (view != nullptr)
            view->setOverlayImage (nullptr);

        paper.refreshControls();
        paper.addUndoState();
        paper.requestRender (nullptr);
        return;
    }

    // During the drag, just the panel's current tool may update the preview.
    if (tool == nullptr || tool != controls.placementTool.getComponent())
        return;

    // While dragging, the cheap preview stands in for a render and no undo state is added. When it
    // is null, the overlay is left as it was.
    if (auto* preview = paper.updateDragPreview())
        if (view != nullptr)
            view->setOverlayImage (preview);
}
