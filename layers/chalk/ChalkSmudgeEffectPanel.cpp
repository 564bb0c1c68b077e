/*
 * Builds the Adjust page of the fill brush and keeps it in step with the layer. The controls are
 * given the addresses of the layer's own fields, so the page holds no settings of its own.
 * Building fills the two control pointers, refreshing reads the layer's style to set captions and
 * the colour picker's visibility, and releasing clears the pointers so that a later refresh passes
 * over them.
 */
#include "layers/chalk/ChalkSmudgeEffectPanel.h"
#include "ui/SxColorPicker.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxLabelSlider.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxMainTabComponent.h"

namespace
{
    // Indexed by effectStyleType, so the order has to match the segments made in buildAdjustPanel.
    const char* const mediaStyleNames[] = { "Chalk", "Charcoal", "Colored Pencil", "Pencil" };
}

ChalkSmudgeEffectPanel::ChalkSmudgeEffectPanel (ChalkSmudgeEffect& layer)
    : ChalkEffectPanel (layer)
{
}

ChalkSmudgeEffectPanel::~ChalkSmudgeEffectPanel() = default;

void ChalkSmudgeEffectPanel::buildAdjustPanel()
{
    auto* page = beginAdjustPage();

    if (page == nullptr)
        return;

    addLayerOpacityRow (*page);

    auto* holder = makeRowHolder (*page, 60);

    effectStyleController = makeSegmentRow ("effectStyleSegmentController", "Style", &chalk.effectStyleType, 180,
                                            { "1", "2", "3", "4" }, { "Chalk", "Charcoal", "Colored Pencil", "Pencil" });
    holder->addAndMakeVisible (effectStyleController);

    charcoalColorPicker = new SxColorPicker ("charcoalColorPicker", juce::Colours::white, juce::Colours::white,
                                             false, false);
    // The picker keeps pointers to the layer's colour and to the layer as listener, so the layer
    // has to outlive it.
    charcoalColorPicker->colorField = &chalk.charcoalColor;
    charcoalColorPicker->listener = &chalk;
    charcoalColorPicker->setTooltip ("Use this to choose the color of your strokes.");
    charcoalColorPicker->setVisible (chalk.effectStyleType == 1);
    holder->addAndMakeVisible (charcoalColorPicker);
    // In a holder 300 wide the picker spans 250 to 300 across and 8 to 57 down, inside the row's
    // height of 60.
    sx::setBounds (*charcoalColorPicker, "parent.width - 50, 8, left + 50, top + 49");
    charcoalColorPicker->refreshFromModel();

    page->addControl (holder);
    page->setSpacingBefore (holder, -5);
    page->setSpacingAfter (holder, 2);

    addStrokeSizeRow (*page, &chalk.mBrushSize, &chalk.brushThickness);
    page->addFullWidthControl (makeSeedSlider (&chalk.seed));
    addColorEnhanceRow (*page);
    page->addFullWidthControl (makeColorShiftSlider (&chalk.strokeColorShift));

    auto* pressure = makePressureSlider (&chalk.bristleStrength);
    page->addFullWidthControl (pressure);
    page->setSpacingBefore (pressure, 5);

    addArtisticFinishRow (*page);

    page->layoutControls();
    layer.refreshControls();
}

void ChalkSmudgeEffectPanel::refreshControls()
{
    if (charcoalColorPicker != nullptr)
        charcoalColorPicker->setVisible (chalk.effectStyleType == 1 || chalk.effectStyleType == 3);

    // The range check guards the four-entry name table: style 2 gives "Style: Colored Pencil",
    // while -1 or 4 leaves the caption as it was.
    if (effectStyleController != nullptr && juce::isPositiveAndBelow (chalk.effectStyleType, 4))
        effectStyleController->setLabelText (juce::String ("Style: ") + mediaStyleNames[chalk.effectStyleType]);

    // The caption belongs to the slider's parent row, hence the cast; a parent of another type is
    // left alone.
    if (finishStrengthSlider != nullptr)
        if (auto* row = dynamic_cast<SxLabelSlider*> (finishStrengthSlider->getParentComponent()))
            row->getLabel().setText (chalk.getEffectiveOverlayName() == "aNone" ? "Edge Blend" : "Artistic Edges",
                                     juce::dontSendNotification);

    ChalkEffectPanel::refreshControls();
}

void ChalkSmudgeEffectPanel::releaseControls()
{
    ChalkEffectPanel::releaseControls();

    effectStyleController = nullptr;
    charcoalColorPicker = nullptr;
}
