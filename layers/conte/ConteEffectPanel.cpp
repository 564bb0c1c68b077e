/*
 * Builds the conte layer's Adjust page, row by row, and ties each control straight to a field of
 * the ConteEffect through a pointer, so an edit lands in the layer without a copy held here.
 * buildAdjustPanel makes the rows and keeps pointers to those that need later care.
 * refreshControls then brings the picker and the style label into line with the layer,
 * registerDrawTypeControls decides whether the direction row shows, and releaseControls drops the
 * picker pointer. Changes come back through controlChanged, which handles the colour row before
 * the base class sees them.
 */
#include "layers/conte/ConteEffectPanel.h"
#include "foundation/UiImageTable.h"
#include "ui/AppComponentAccess.h"
#include "ui/ControlCaption.h"
#include "ui/SxColorButton.h"
#include "ui/SxColorPicker.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxImageComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxLabelSlider.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxOffsetControl.h"

namespace
{
    // Indexed by conte.shadeStyle, so the order has to match both the layer's style values and the
    // tooltips in buildAdjustPanel. A style of 2 gives "Shade Style: Hatch".
    const char* const shadeStyleNames[] = { "Fill", "Crosshatch", "Hatch", "Scribble", "Scumble" };
}

// The base and this class refer to the same layer; the reference kept here has the derived type,
// which gives access to the conte fields. The layer must outlive the panel and its controls.
ConteEffectPanel::ConteEffectPanel (ConteEffect& layer)
    : ChalkEffectPanel (layer), conte (layer)
{
}

ConteEffectPanel::~ConteEffectPanel() = default;

void ConteEffectPanel::addColourRow (SxLayoutComponent& page)
{
    auto* holder = makeRowHolder (page, 60);

    // Six segments share 180 pixels. Their captions are blanks because the swatches and the custom
    // icon added below stand in for them, and only the last, the custom colour, has a tooltip.
    auto* colours = makeSegmentRow ("colorSegment", "Colors", &conte.currentSegmentColor, 180,
                                    { " ", " ", " ", " ", " ", " " }, { "", "", "", "", "", "Choose a custom color." });
    holder->addAndMakeVisible (colours);

    // The swatches lie over their segments and let the clicks through to them.
    const int swatchX[ConteEffect::numPaletteColours] = { 14, 41, 69, 97, 126 };

    for (int i = 0; i < ConteEffect::numPaletteColours; ++i)
    {
        auto* swatch = new SxColorButton ("ConteColorButton" + juce::String (i + 1),
                                          SxColorPicker::unpack (ConteEffect::getPaletteColour (i)),
                                          juce::Colours::white, true);
        swatch->setInterceptsMouseClicks (false, false);
        swatch->setBounds (swatchX[i], 24, 17, 17);
        colours->addAndMakeVisible (swatch);
    }

    auto* custom = new SxImageComponent();
    custom->setImage (UiImageTable::getImage ("icon_segment_paper2"), juce::RectanglePlacement::stretchToFit);
    custom->setInterceptsMouseClicks (false, false);
    custom->setBounds (147, 20, 27, 27);
    colours->addAndMakeVisible (custom);

    colourPicker = new SxColorPicker ("ConteColorPicker", juce::Colours::white, juce::Colours::white, false, false);
    // The picker edits the layer's own colour field, not a copy, so the field must stay at this
    // address while the picker lives.
    colourPicker->colorField = &conte.color;
    colourPicker->listener = &conte;
    holder->addAndMakeVisible (colourPicker);
    sx::setBounds (*colourPicker, "parent.width - 50, 8, left + 50, top + 49");
    // Comes after colorField is set, since the picker was made with plain white and has to take up
    // the layer's colour.
    colourPicker->refreshFromModel();

    page.addControl (holder);
}

void ConteEffectPanel::buildAdjustPanel()
{
    auto* page = beginAdjustPage();

    // Without a page nothing is built and the kept pointers stay as they were, which is why the
    // methods below test them before use.
    if (page == nullptr)
        return;

    const int width = page->getController()->getWidth();

    addLayerOpacityRow (*page);

    drawTypeController = makeSegmentRow ("drawTypeSegmentController", "Texture Size", &conte.drawType, width,
                                         { "Large", "Small" },
                                         { "A larger and harsher texture.", "A smaller, tighter and softer texture." });
    page->addControl (drawTypeController);

    // The segments show only numbers; refreshControls puts the chosen style's name into the row's
    // label.
    shadeStyleController = makeSegmentRow ("shadeStyleSegmentController", "Shade Style", &conte.shadeStyle, width,
                                           { "1", "2", "3", "4", "5" },
                                           { "Shades in the drawing using strokes that will best match the image.",
                                             "Shades in the drawing with a cross hatch pattern.",
                                             "Shades in the drawing with a hatching pattern.",
                                             "Shades in the drawing with a scribble pattern.",
                                             "Shades in the drawing with a scumble circular pattern." });
    page->addControl (shadeStyleController);

    auto* direction = new SxComponent ("shadeDirectionComponent");
    sx::setBounds (*direction, "0, 0, left + parent.width, top + 54");
    direction->setSize (width, 54);

    auto* label = new SxLabel ("directionLabel", "Shade Direction");
    styleCaption (*label, 12.0f, juce::Justification::centredLeft);
    label->setBounds (0, 0, 100, 23);
    direction->addAndMakeVisible (label);

    auto* knob = new SxOffsetControl();
    knob->setName ("directionSlider");
    knob->setComponentID ("directionSlider");
    // One knob edits two fields: its angle is the shade direction and its distance goes to
    // shadeDirectionDistance.
    knob->bindAngle (&conte.shadeDirection);
    knob->bindDistance (&conte.shadeDirectionDistance);
    knob->listener = &conte;
    // JUCE clips children to their parent, so a popup placed inside this 54-pixel row would be cut
    // off.
    knob->popupParent = sx::getAppComponentAsComponent();
    knob->setTooltip ("Controls the overall direction of the strokes.");
    direction->addAndMakeVisible (knob);
    sx::setBounds (*knob, "100, 0, left + 54, top + 54");
    knob->refreshFromModel();

    page->addControl (direction);
    // Kept so that registerDrawTypeControls can find the row again.
    shadeDirectionRow = direction;

    addStrokeSizeRow (*page, &conte.mBrushSize, &conte.brushThickness);

    auto* seedRow = makeSeedSlider (&conte.seed);
    page->addFullWidthControl (seedRow);

    auto* pressure = makePressureSlider (&conte.bristleStrength);
    page->addFullWidthControl (pressure);
    page->setSpacingBefore (pressure, 5);

    addColourRow (*page);

    page->addControl (makeSegmentRow ("shadeAreaSegmentController", "Shade Area", &conte.shadeArea, width,
                                      { "Shadows", "Mid", "Highlights" },
                                      { "Draws in the darker areas of the image.",
                                        "Draws in the mid-tones of the iamge.",
                                        "Draws in the lighter areas of the image." }));

    page->addFullWidthControl (makeLabelSlider ("blendAreaSlider", "Blend", &conte.blendArea,
                                                "How defined is the Shade Area. Move the slider left for clear "
                                                "definitions and right for a looser definition."));

    finishAdjustPage (*page);
}

void ConteEffectPanel::registerDrawTypeControls()
{
    // Fill strokes follow the photo's direction map and renderFillStrokes does not read
    // shadeDirection, so the row has no use there. Page and row are both tested because either may
    // not exist yet.
    if (auto* page = getAdjustPage(); page != nullptr && shadeDirectionRow != nullptr)
        page->getController()->registerControl (shadeDirectionRow, conte.shadeStyle != ConteEffect::fill);
}

void ConteEffectPanel::refreshControls()
{
    if (colourPicker != nullptr)
        colourPicker->refreshFromModel();

    // A style outside 0 to 4 leaves the label's old text in place instead of reading past the name
    // table.
    if (shadeStyleController != nullptr
         && juce::isPositiveAndBelow (conte.shadeStyle, (int) std::size (shadeStyleNames)))
        shadeStyleController->setLabelText (juce::String ("Shade Style: ") + shadeStyleNames[conte.shadeStyle]);

    ChalkEffectPanel::refreshControls();
}

void ConteEffectPanel::releaseControls()
{
    // The base releases its controls first; then the one pointer declared in this class is
    // cleared, so that a later refreshControls skips the picker.
    ChalkEffectPanel::releaseControls();
    colourPicker = nullptr;
}

void ConteEffectPanel::controlChanged (juce::Component* sender)
{
    // The name must stay the same as the one given in addColourRow. The palette entry is applied
    // before the base call, so the base's handling already meets the new colour. A null sender
    // goes straight to the base.
    if (sender != nullptr && sender->getName() == "colorSegment")
        conte.applyColourSegment();

    ChalkEffectPanel::controlChanged (sender);
}
