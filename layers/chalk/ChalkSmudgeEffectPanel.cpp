#include "layers/chalk/ChalkSmudgeEffect.h"
#include "ui/SxColorPicker.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxLabelSlider.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxMainTabComponent.h"

// The fill brush's Adjust page: the chalk page with a media style in place of
// the stroke style and without the rows its large background strokes ignore.
namespace
{
    const char* const mediaStyleNames[] = { "Chalk", "Charcoal", "Colored Pencil", "Pencil" };
}

void ChalkSmudgeEffect::buildAdjustPanel()
{
    auto* page = beginAdjustPage();

    if (page == nullptr)
        return;

    addLayerOpacityRow (*page);

    auto* holder = makeRowHolder (*page, 60);

    effectStyleController = makeSegmentRow ("effectStyleSegmentController", "Style", &effectStyleType, 180,
                                            { "1", "2", "3", "4" }, { "Chalk", "Charcoal", "Colored Pencil", "Pencil" });
    holder->addAndMakeVisible (effectStyleController);

    charcoalColorPicker = new SxColorPicker ("charcoalColorPicker", juce::Colours::white, juce::Colours::white,
                                             false, false);
    charcoalColorPicker->colorField = &charcoalColor;
    charcoalColorPicker->listener = this;
    charcoalColorPicker->setTooltip ("Use this to choose the color of your strokes.");
    charcoalColorPicker->setVisible (effectStyleType == 1);
    holder->addAndMakeVisible (charcoalColorPicker);
    sx::setBounds (*charcoalColorPicker, "parent.width - 50, 8, left + 50, top + 49");
    charcoalColorPicker->refreshFromModel();

    page->addControl (holder);
    page->setSpacingBefore (holder, -5);
    page->setSpacingAfter (holder, 2);

    addStrokeSizeRow (*page, &mBrushSize, &brushThickness);
    page->addFullWidthControl (makeSeedSlider (&seed));
    addColorEnhanceRow (*page);
    page->addFullWidthControl (makeColorShiftSlider (&strokeColorShift));

    auto* pressure = makePressureSlider (&bristleStrength);
    page->addFullWidthControl (pressure);
    page->setSpacingBefore (pressure, 5);

    addArtisticFinishRow (*page);

    page->layoutControls();
    refreshControls();
}

void ChalkSmudgeEffect::refreshControls()
{
    if (charcoalColorPicker != nullptr)
        charcoalColorPicker->setVisible (effectStyleType == 1 || effectStyleType == 3);

    if (effectStyleController != nullptr && juce::isPositiveAndBelow (effectStyleType, 4))
        effectStyleController->setLabelText (juce::String ("Style: ") + mediaStyleNames[effectStyleType]);

    if (finishStrengthSlider != nullptr)
        if (auto* row = dynamic_cast<SxLabelSlider*> (finishStrengthSlider->getParentComponent()))
            row->getLabel().setText (getEffectiveOverlayName() == "aNone" ? "Edge Blend" : "Artistic Edges",
                                     juce::dontSendNotification);

    ChalkEffect::refreshControls();
}

void ChalkSmudgeEffect::releaseControls()
{
    ChalkEffect::releaseControls();

    effectStyleController = nullptr;
    charcoalColorPicker = nullptr;
}
