/*
 * Builds the pastel layer's Adjust page, handing its sliders pointers to the layer's own fields.
 */
#include "layers/pastel/PastelEffectPanel.h"
#include "ui/SxLabelSlider.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxMainTabComponent.h"

PastelEffectPanel::PastelEffectPanel (PastelEffect& layer)
    : StudioBaseEffectPanel (layer), pastel (layer)
{
}

PastelEffectPanel::~PastelEffectPanel() = default;

void PastelEffectPanel::buildAdjustPanel()
{
    auto* page = beginAdjustPage();

    if (page == nullptr)
        return;

    addLayerOpacityRow (*page);
    addStrokeSizeRow (*page, &pastel.mBrushSize, &pastel.brushThickness);
    page->addFullWidthControl (makeSeedSlider (&pastel.seed));
    addColorEnhanceRow (*page);
    page->addFullWidthControl (makeColorShiftSlider (&pastel.strokeColorShift));
    addArtisticFinishRow (*page);

    // The layout comes after the last row is added, and the refresh after that, so that both work
    // on the complete page.
    page->layoutControls();
    page->relayoutAnimated (0, false);
    layer.refreshControls();
}
