/*
 * Builds the Adjust page and keeps its rows in step with the layer's draw type. The controls are
 * given the addresses of the layer's own fields, so the panel holds no settings, only pointers to
 * the few widgets it must show or hide later. Building ends in finishAdjustPage; later changes go
 * through refreshControls, and both register the rows afresh through registerDrawTypeControls.
 * Releasing clears the pointers, which the other methods test before use.
 */
#include "layers/chalk/ChalkEffectPanel.h"
#include "ui/SxColorPicker.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxLabelColorPicker.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxLabelSlider.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxMainTabComponent.h"

ChalkEffectPanel::ChalkEffectPanel (ChalkEffect& layer)
    : StudioBaseEffectPanel (layer), chalk (layer)
{
}

ChalkEffectPanel::~ChalkEffectPanel() = default;

// The order of the names is the value stored in drawType: 0 is Fill and 1 is Detail, as the
// renderers read it. The tooltips follow the same order.
SxLabelSegmentController* ChalkEffectPanel::makeDrawTypeRow (int width)
{
    return makeSegmentRow ("drawTypeSegmentController", "Style", &chalk.drawType, width, { "Fill", "Detail" },
                           { "Fill your image with strokes in all areas of the drawing.",
                             "Brings out detail and outlines in the drawing." },
                           "Either Fill or Detail. Fill makes strokes across the whole image while Detail brings out "
                           "details and outlines in the drawing.");
}

// Rows are added from top to bottom, and those that depend on the draw type are remembered for
// registerDrawTypeControls. Nothing is built when there is no page to fill.
void ChalkEffectPanel::buildAdjustPanel()
{
    auto* page = beginAdjustPage();

    if (page == nullptr)
        return;

    const int width = page->getController()->getWidth();

    page->setSpacingAfter (addLayerOpacityRow (*page), -10);

    // Only this branch makes the colour picker, so mediaColorPicker stays null on a page built for
    // another style.
    if (chalk.effectStyleType == 1)
    {
        // The charcoal layer: the media colour beside a narrower style row.
        drawTypeController = makeDrawTypeRow (180);
        auto* holder = makeRowHolder (*page, 60);
        holder->addAndMakeVisible (drawTypeController);

        mediaColorPicker = new SxLabelColorPicker ("mediaColorPicker", {}, &chalk.charcoalColor, true, false);
        // The layer itself, not the panel, hears of a new colour.
        mediaColorPicker->listener = &chalk;
        mediaColorPicker->getChip().setTooltip ("Use this to choose the color of your strokes.");
        holder->addAndMakeVisible (mediaColorPicker);
        // Placed against the holder, so it is added there first. In a holder 300 wide it spans 250
        // to 300 across and 8 to 57 down.
        sx::setBounds (*mediaColorPicker, "parent.width - 50, 8, left + 50, top + 49");
        sx::setBounds (mediaColorPicker->getChip(), "0, 0, left + parent.width, top + parent.height");
        mediaColorPicker->refreshFromModel();
        page->addControl (holder);
    }
    else
    {
        drawTypeController = makeDrawTypeRow (width);
        page->addControl (drawTypeController);
        page->setSpacingAfter (drawTypeController, 7);
    }

    addStrokeSizeRow (*page, &chalk.mBrushSize, &chalk.brushThickness);

    page->addControlPair (makeLabelSlider ("spillSlider", "Conform Strokes", &chalk.spill,
                                           "Conforms the brush strokes on the edges of the image. Higher values will "
                                           "keep the strokes looking more realistic and lower values will be more "
                                           "abstract"),
                          makeSeedSlider (&chalk.seed));

    auto* outline = makeLabelSlider ("outlineSizeSlider", "Outline Size", &chalk.outlineSize,
                                     "Controls the overal amount of detail in the drawing.");
    page->addFullWidthControl (outline);
    // Remembered because the row shows only with Detail, while the rows around it stay.
    outlineSizeRow = outline;

    addColorEnhanceRow (*page);
    page->addFullWidthControl (makeColorShiftSlider (&chalk.strokeColorShift));

    auto* pressure = makePressureSlider (&chalk.bristleStrength);
    page->addControlPair (pressure,
                          makeLabelSlider ("backgroundStrengthSlider", "Background Fill", &chalk.backgroundStrength,
                                           "Add shaded areas into the drawing. Helps to fill in space and give a "
                                           "softer look."));
    // The spacing belongs to the pair's shared holder, which is the slider's parent only once
    // addControlPair has run.
    page->setSpacingBefore (pressure->getParentComponent(), 5);

    addArtisticFinishRow (*page);
    // Comes last, as it lays out the rows added so far.
    finishAdjustPage (*page);
}

// The rows are laid out, then registered with their visibility, then placed again without the
// hidden ones. The registrations are cleared first so that none from an earlier pass remains
// beside the new ones.
void ChalkEffectPanel::finishAdjustPage (SxMainTabComponent& page)
{
    page.layoutControls();
    page.getController()->clearRegisteredControls();
    registerDrawTypeControls();
    page.relayoutAnimated (0, false);
    layer.refreshControls();
}

// Visibility is passed as a plain value worked out now, so this has to run again whenever drawType
// changes. Detail (1) shows the outline row and hides the shade rows, 2 does the reverse, and Fill
// (0) hides them all. Rows a page never made are null and skipped: buildAdjustPanel here makes no
// shade rows, but a panel that sets those pointers gets them handled too.
void ChalkEffectPanel::registerDrawTypeControls()
{
    auto* page = getAdjustPage();

    if (page == nullptr)
        return;

    auto* controller = page->getController();

    if (outlineSizeRow != nullptr)
        controller->registerControl (outlineSizeRow, chalk.drawType == 1);

    if (shadeStyleController != nullptr)
        controller->registerControl (shadeStyleController, chalk.drawType == 2);

    if (shadeDirectionRow != nullptr)
        controller->registerControl (shadeDirectionRow, chalk.drawType == 2);
}

void ChalkEffectPanel::refreshControls()
{
    if (mediaColorPicker != nullptr)
        mediaColorPicker->setVisible (chalk.effectStyleType == 1);

    if (auto* page = getAdjustPage())
    {
        page->getController()->clearRegisteredControls();
        registerDrawTypeControls();
        // Animated, unlike the first layout in finishAdjustPage, as the user may be watching the
        // rows move.
        page->relayoutAnimated (400, false);
    }

    StudioBaseEffectPanel::refreshControls();
}

// The widgets belong to the page and its holders, so the pointers are only cleared here, not
// deleted. Left set, they would pass the null checks in refreshControls after their widgets had
// gone.
void ChalkEffectPanel::releaseControls()
{
    StudioBaseEffectPanel::releaseControls();

    outlineSizeRow = nullptr;
    drawTypeController = nullptr;
    mediaColorPicker = nullptr;
    shadeStyleController = nullptr;
    shadeDirectionRow = nullptr;
}
