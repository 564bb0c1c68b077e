/*
 * Extends the chalk Adjust page with one segment row that edits the layer's brushStyle. The base
 * class does its part first in each override, and the row's pointer is set on building, tested on
 * registering and cleared on release.
 */
#include "layers/chalk/ColoredPencilEffectPanel.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxMainTabComponent.h"

ColoredPencilEffectPanel::ColoredPencilEffectPanel (ColoredPencilEffect& layer)
    : ChalkEffectPanel (layer)
{
}

ColoredPencilEffectPanel::~ColoredPencilEffectPanel() = default;

void ColoredPencilEffectPanel::buildAdjustPanel()
{
    // Has to come first: the page fetched below and the outline size row that the new row is
    // placed after belong to the base page.
    ChalkEffectPanel::buildAdjustPanel();

    auto* page = getAdjustPage();

    if (page == nullptr)
        return;

    pencilStyleController = makeSegmentRow ("pencilStyleSegmentController", "Pencil Style", &chalk.brushStyle,
                                            page->getController()->getWidth(), { "Accurate", "Rough" },
                                            { "An accurate pencil stroke that closely follows the image.",
                                              "A rough pencil stroke more akin to a sketch style." });
    page->insertControlAfter (pencilStyleController, outlineSizeRow);
    page->setSpacingAfter (pencilStyleController, 3);
    finishAdjustPage (*page);
}

// The pencil style shows with the outline size, for detail strokes only.
void ColoredPencilEffectPanel::registerDrawTypeControls()
{
    ChalkEffectPanel::registerDrawTypeControls();

    // Without a page or a row there is nothing to register, so both are tested.
    if (auto* page = getAdjustPage(); page != nullptr && pencilStyleController != nullptr)
        page->getController()->registerControl (pencilStyleController, chalk.drawType == 1);
}

void ColoredPencilEffectPanel::releaseControls()
{
    ChalkEffectPanel::releaseControls();
    pencilStyleController = nullptr;
}
