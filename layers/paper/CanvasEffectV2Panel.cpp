// The Paper layer's Adjust page, its tool strip with the painted edge's
// placement tool, and the callbacks of both.
#include "layers/paper/CanvasEffectV2.h"
#include "layers/stack/AdjustPage.h"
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
    const char* const styleNames[] = { "Canvas", "Sketch", "Charcoal", "Chalk", "Smooth Canvas" };
}

//==============================================================================
void CanvasEffectV2::imageChosen (GenericImageList* list, int index)
{
    const auto listName = list != nullptr ? list->getName() : juce::String();

    if (listName == "edgeImageList")
        chooseEdgeImage (index);
    else if (listName == "canvasImageList")
        choosePaperImage (index);
}

SxComponent* CanvasEffectV2::buildToolPanel()
{
    Layer::buildToolPanel();

    auto* tool = adjustpage::makePlacementTool<SxPlacementTool>();
    adjustpage::addPlacementTool (*this, *tool, *this);
    controls.placementTool = tool;

    {
        const juce::ScopedLock sl (settingsLock);
        edgePlacement.isSelected = true;
    }

    refreshControls();
    return toolStrip.getComponent();
}

void CanvasEffectV2::buildAdjustPanel()
{
    Layer::buildAdjustPanel();
    auto* page = tabPages.getFirst();

    if (page == nullptr)
        return;

    adjustpage::prepare (*page);
    buildPaperRows (*page);
    buildEdgeRows (*page);
    adjustpage::finish (*page);
    refreshControls();
}

void CanvasEffectV2::buildPaperRows (SxMainTabComponent& page)
{
    auto* style = new SxLabelSegmentController ("canvasStyleSegment", "Paper Style", &canvasStyle, false, false);
    // Segments take the row's size when they are built: the page's full width.
    style->setSize (227, 53);
    page.addFullWidthControl (style);
    style->addSegments ({}, numPaperStyles);

    for (auto* name : styleNames)
        style->addSegmentTooltip (name);

    style->rebuildSegments();
    style->listener = this;
    controls.styleRow = style;

    page.addControlPair (adjustpage::makeSlider (*this, "canvasSlider", "Texture Strength", &canvasDepth,
                                     "Controls how strong the paper texture is."),
                         adjustpage::makeSlider (*this, "canvasScaleSlider", "Texture Scale", &canvasScale,
                                     "Controls the overall size of the texture."));

    auto* backgroundRow = new SxComponent ("paperBackgroundRow");
    sx::setBounds (*backgroundRow, "0, 0, left + parent.width, top + 60");
    backgroundRow->setSize (227, 60);

    auto* background = new SxLabelSegmentController ("imageStyleSegmentController", "Paper Background",
                                                     &imageStyleMode, false, false);
    background->setSize (180, 53);
    background->addSegments ("Color", 1);
    background->addSegments ("Paper", 1);
    background->addSegmentTooltip ("Changes the background to a solid color.");
    background->addSegmentTooltip ("Changes the background to paper.");
    background->rebuildSegments();
    background->listener = this;
    backgroundRow->addAndMakeVisible (background);
    background->setBounds (0, 0, 180, 53);
    controls.backgroundRow = background;

    auto* paper = new SxLabelImageList ("canvasImageList", {}, "GessoroStudio_Thumbnail_CanvasPapers",
                                        "Select a Background Paper", false, true, {}, false, true);
    paper->getPicker().setName ("canvasImageList");
    paper->getPicker().callback = this;
    backgroundRow->addAndMakeVisible (paper);
    sx::setBounds (*paper, "parent.width - 50, 8, left + 50, top + 49");
    // The row keeps its picker where a full-width row would have it, which this small box cut off.
    sx::setBounds (paper->getPicker(), "0, 0, left + parent.width, top + parent.height");
    controls.paperList = paper;
    page.addFullWidthControl (backgroundRow, true);

    auto* chip = new SxColorChipSelectionSlider ("canvasColorPicker", nullptr, "Paper Color", &canvasColor, false, false);
    chip->bindFloat (&canvasColorStrength);
    chip->addSliderListener (this);
    chip->listener = this;
    chip->getSlider().setTooltip ("Change the color or tint of your background paper.");
    page.addFullWidthControl (chip);
    controls.colorChip = chip;
}

void CanvasEffectV2::buildEdgeRows (SxMainTabComponent& page)
{
    auto* edges = new SxLabelImageListSlider ("edgeImageList", nullptr, "Edge Blend", "Thumbnail_Edges",
                                              "Select a painted edge", false, true, {}, false, true, false);
    edges->bindFloat (&canvasBlendStrength);
    edges->addSliderListener (this);
    edges->getSlider().setTooltip ("Add brushstrokes to the edge or your drawing.");

    if (auto* picker = edges->getPicker())
        picker->callback = this;

    page.addFullWidthControl (edges);
    controls.edgeList = edges;

    auto* strokeSize = adjustpage::makeSlider (*this, "strokeSizeSlider", "Edge Stroke Size", &strokeSizeStrength,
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
    knob->bindAngle (&direction);
    knob->bindDistance (&knobDistance);
    knob->listener = this;
    knob->setTooltip ("Controls the overall direction of the strokes on the edge.");
    directionRow->addAndMakeVisible (knob);
    knob->setBounds (100, 0, 54, 54);
    page.addFullWidthControl (directionRow, true);
    controls.directionRow = directionRow;
    controls.directionKnob = knob;
}

//==============================================================================
void CanvasEffectV2::refreshControls()
{
    Layer::refreshControls();

    const auto edgeName = getEdgeImageName();
    const bool hasEdge = edgeName != noEdgeName;
    const bool paperMode = imageStyleMode == 1;

    if (auto* edges = controls.edgeList.getComponent())
    {
        edges->selectImageByName (edgeName);

        if (auto* label = edges->getLabel())
            label->setText (hasEdge ? "Edge Blend" : "Artistic Edges", juce::dontSendNotification);
    }

    if (auto* paper = controls.paperList.getComponent())
    {
        paper->selectImageByName (getCanvasImageName());
        paper->setVisible (paperMode);
    }

    if (auto* chip = controls.colorChip.getComponent())
    {
        chip->bindColor (paperMode ? &tintColor : &canvasColor);
        chip->bindFloat (paperMode ? &tintColorStrength : &canvasColorStrength);
        chip->getLabel().setText (paperMode ? "Paper Tint" : "Paper Color", juce::dontSendNotification);
        chip->refreshFromModel();
    }

    if (auto* style = controls.styleRow.getComponent())
    {
        style->refreshFromModel();
        style->setLabelText (juce::String ("Paper Style: ") + styleNames[juce::jlimit (0, numPaperStyles - 1, canvasStyle)]);
    }

    if (auto* background = controls.backgroundRow.getComponent())
        background->refreshFromModel();

    if (auto* page = tabPages.getFirst())
    {
        if (auto* controller = page->getController())
            controller->clearRegisteredControls();

        updateControlLayout();
        page->relayoutAnimated (400, false);
    }
}

void CanvasEffectV2::updateControlLayout()
{
    auto* page = tabPages.getFirst();
    auto* controller = page != nullptr ? page->getController() : nullptr;

    if (controller == nullptr)
        return;

    const bool hasEdge = getEdgeImageName() != noEdgeName;

    if (auto* row = controls.directionRow.getComponent())
        controller->registerControl (row, hasEdge);

    if (auto* slider = controls.strokeSizeSlider.getComponent())
        controller->registerControl (slider, hasEdge);

    if (auto* edges = controls.edgeList.getComponent())
        controller->registerControl (&edges->getSlider(), hasEdge);
}

//==============================================================================
juce::Array<SxPlacement*> CanvasEffectV2::getPlacements (SxPlacementTool*)
{
    editedPlacement = getEdgePlacement();
    return { &editedPlacement };
}

void CanvasEffectV2::placementSelected (SxPlacementTool*, SxPlacement*)
{
    setEdgePlacement (editedPlacement);
}

void CanvasEffectV2::placementChanged (SxPlacementTool* tool, SxPlacement* changed, const SxPlacement&, bool finished)
{
    if (changed == &editedPlacement)
        setEdgePlacement (editedPlacement);

    auto* view = tool != nullptr ? tool->getDocumentView() : nullptr;

    if (finished)
    {
        if (view != nullptr)
            view->setOverlayImage (nullptr);

        refreshControls();
        addUndoState();
        requestRender (nullptr);
        return;
    }

    if (tool == nullptr || tool != controls.placementTool.getComponent())
        return;

    if (auto* preview = updateDragPreview())
        if (view != nullptr)
            view->setOverlayImage (preview);
}
