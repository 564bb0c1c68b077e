#include "layers/conte/ConteEffect.h"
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

// The conte layer's Adjust page: texture size, shade style and direction,
// strokes, the colour palette over its segment row, and the tone band.
namespace
{
    const char* const shadeStyleNames[] = { "Fill", "Crosshatch", "Hatch", "Scribble", "Scumble" };
}

void ConteEffect::addColourRow (SxLayoutComponent& page)
{
    auto* holder = makeRowHolder (page, 60);

    auto* colours = makeSegmentRow ("colorSegment", "Colors", &currentSegmentColor, 180,
                                    { " ", " ", " ", " ", " ", " " }, { "", "", "", "", "", "Choose a custom color." });
    holder->addAndMakeVisible (colours);

    // The swatches lie over their segments and let the clicks through to them.
    const int swatchX[numPaletteColours] = { 14, 41, 69, 97, 126 };

    for (int i = 0; i < numPaletteColours; ++i)
    {
        auto* swatch = new SxColorButton ("ConteColorButton" + juce::String (i + 1),
                                          SxColorPicker::unpack (getPaletteColour (i)), juce::Colours::white, true);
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
    colourPicker->colorField = &color;
    colourPicker->listener = this;
    holder->addAndMakeVisible (colourPicker);
    sx::setBounds (*colourPicker, "parent.width - 50, 8, left + 50, top + 49");
    colourPicker->refreshFromModel();

    page.addControl (holder);
}

void ConteEffect::buildAdjustPanel()
{
    auto* page = beginAdjustPage();

    if (page == nullptr)
        return;

    const int width = page->getController()->getWidth();

    addLayerOpacityRow (*page);

    drawTypeController = makeSegmentRow ("drawTypeSegmentController", "Texture Size", &drawType, width,
                                         { "Large", "Small" },
                                         { "A larger and harsher texture.", "A smaller, tighter and softer texture." });
    page->addControl (drawTypeController);

    shadeStyleController = makeSegmentRow ("shadeStyleSegmentController", "Shade Style", &shadeStyle, width,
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
    knob->bindAngle (&shadeDirection);
    knob->bindDistance (&shadeDirectionDistance);
    knob->listener = this;
    knob->popupParent = sx::getAppComponentAsComponent();
    knob->setTooltip ("Controls the overall direction of the strokes.");
    direction->addAndMakeVisible (knob);
    sx::setBounds (*knob, "100, 0, left + 54, top + 54");
    knob->refreshFromModel();

    page->addControl (direction);
    shadeDirectionRow = direction;

    addStrokeSizeRow (*page, &mBrushSize, &brushThickness);

    auto* seedRow = makeSeedSlider (&seed);
    page->addFullWidthControl (seedRow);

    auto* pressure = makePressureSlider (&bristleStrength);
    page->addFullWidthControl (pressure);
    page->setSpacingBefore (pressure, 5);

    addColourRow (*page);

    page->addControl (makeSegmentRow ("shadeAreaSegmentController", "Shade Area", &shadeArea, width,
                                      { "Shadows", "Mid", "Highlights" },
                                      { "Draws in the darker areas of the image.",
                                        "Draws in the mid-tones of the iamge.",
                                        "Draws in the lighter areas of the image." }));

    page->addFullWidthControl (makeLabelSlider ("blendAreaSlider", "Blend", &blendArea,
                                                "How defined is the Shade Area. Move the slider left for clear "
                                                "definitions and right for a looser definition."));

    finishAdjustPage (*page);
}

void ConteEffect::registerDrawTypeControls()
{
    if (auto* page = getAdjustPage(); page != nullptr && shadeDirectionRow != nullptr)
        page->getController()->registerControl (shadeDirectionRow, shadeStyle != fill);
}

void ConteEffect::refreshControls()
{
    if (colourPicker != nullptr)
        colourPicker->refreshFromModel();

    if (shadeStyleController != nullptr && juce::isPositiveAndBelow (shadeStyle, (int) std::size (shadeStyleNames)))
        shadeStyleController->setLabelText (juce::String ("Shade Style: ") + shadeStyleNames[shadeStyle]);

    ChalkEffect::refreshControls();
}

void ConteEffect::releaseControls()
{
    ChalkEffect::releaseControls();
    colourPicker = nullptr;
}
