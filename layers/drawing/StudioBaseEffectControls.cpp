/*
 * Builds the option bars of the mask brush tools and the common rows of a medium's Adjust page,
 * and keeps the finish group in step with the link settings. Small helpers create each widget,
 * give it an ID, attach a listener and place it, often by an expression that refers to a sibling's
 * ID. The panel methods combine these helpers, pass the panel's layer member as the listener and
 * keep pointers to the widgets needed later. Adjust rows are bound to a float or int by address,
 * so a refresh reads the current value from there. An Adjust page starts with beginAdjustPage,
 * then takes its rows; refreshFinishGroup gives the link buttons their pictures and binds the
 * linked sliders.
 */
#include "layers/drawing/StudioBaseEffectPanel.h"
#include "document/SxBrushLineTool.h"
#include "foundation/PackedColor.h"
#include "foundation/UiImageTable.h"
#include "ui/ControlCaption.h"
#include "ui/GenericImageList.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxImageButton.h"
#include "ui/SxLabel.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxLabelSlider.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxRoundRectangleButton.h"
#include "ui/SxSlider.h"
#include "ui/SxTabSegmentButton.h"

// The widgets of the tool strip's option bars and of the finish group that
// every medium puts into its Adjust page, and their refresh.
namespace
{
    const char* const brushSizeTooltip = "Changes the diameter of the brush. You can tap the '[' key to reduce the "
                                         "current size and ']' to increase the brush size.";
    const char* const brushOpacityTooltip = "Changes the opacity of the brush. Make this value small to make small "
                                            "adjustments to your image.";
    const char* const linkTooltip = "Link all layers to this setting. Once linked, changing this will change it across "
                                    "all layers. Unlink to have a different setting on each layer.";

    // The ID is what layout expressions use to find this label, as in "brushOpacityLabel1.right +
    // 0", so it has to match the text in those expressions exactly. The size of 190 by 23 is only
    // a start; the bounds expression then sets the real one.
    SxLabel* addOptionLabel (juce::Component& holder, const juce::String& name, const juce::String& id,
                             const juce::String& text, const juce::String& bounds)
    {
        auto* label = new SxLabel (name, text);
        label->setComponentID (id);
        styleCaption (*label, 12.0f, juce::Justification::centredLeft);
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setSize (190, 23);
        holder.addAndMakeVisible (label);
        sx::setBounds (*label, bounds);
        return label;
    }

    // The wrapper and the slider inside it get the same ID: the wrapper is the sibling that layout
    // expressions refer to, while code holding only the inner slider can still tell which one it
    // has.
    SxSlider* addOptionSlider (juce::Component& holder, juce::Slider::Listener& listener, const juce::String& name,
                               const juce::String& id, double minimum, double maximum, double step, float value,
                               const juce::String& tooltip)
    {
        auto* slider = new SxSlider (name, nullptr);
        slider->setComponentID (id);
        slider->getSlider().setComponentID (id);
        // The range has to come before the value, because a JUCE slider clamps to its current
        // range: a brush size of 120 set under the default range of 0 to 10 would end up as 10.
        slider->getSlider().setRange (minimum, maximum, step);
        // The start value is set silently and before the listener is attached, so building a bar
        // does not count as a user changing the setting.
        slider->getSlider().setValue (value, juce::dontSendNotification);
        slider->getSlider().setTooltip (tooltip);
        slider->addSliderListener (&listener);
        holder.addAndMakeVisible (slider);
        return slider;
    }

    // The name doubles as the component ID, which lets the next button be placed from this one's
    // right edge. Renaming a button therefore also means changing the expression of its right-hand
    // neighbour.
    void addMaskButton (juce::Component& holder, juce::Button::Listener& listener, const juce::String& name,
                        const juce::String& text, const juce::String& tooltip, const juce::String& bounds)
    {
        const auto light = packed::make (255, 0x77, 0x77, 0x77);
        const auto dark = packed::make (255, 0x63, 0x63, 0x63);
        auto* button = new SxRoundRectangleButton (name, text, tooltip, 3, light, dark, light, dark);
        button->setComponentID (name);
        button->addListener (&listener);
        holder.addAndMakeVisible (button);
        sx::setBounds (*button, bounds);
    }

    void setButtonImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& over,
                          const juce::Image& down)
    {
        // The button keeps its own size and the pictures are scaled to it with their proportions
        // kept. The final 0.0 is the alpha threshold for hits: at zero the transparent parts of a
        // picture take clicks too.
        button.setImages (false, true, true,
                          normal, 1.0f, juce::Colours::transparentBlack,
                          over, 1.0f, juce::Colours::transparentBlack,
                          down, 1.0f, juce::Colours::transparentBlack, 0.0f);
    }

    // Unlinked: the open link, turning into the closed one under the pointer;
    // linked: the closed link in every state.
    void showLinkState (juce::Button* button, bool linked)
    {
        // The cast also gives null for a null button, so a panel that never built the row can be
        // refreshed without a check at the call.
        if (auto* imageButton = dynamic_cast<juce::ImageButton*> (button))
        {
            const auto open = UiImageTable::getImage ("layer_link");
            const auto closed = UiImageTable::getImage ("layer_link-active");
            setButtonImages (*imageButton, linked ? closed : open, closed, closed);
        }
    }

    // The button gets no pictures here; they depend on the link state and come from showLinkState
    // when refreshFinishGroup runs. It is 20 by 20 and ends 4 pixels before the right edge of its
    // row, so the other controls of the row must stop before parent.width - 24.
    SxImageButton* addLinkButton (juce::Component& holder, juce::Button::Listener& listener, const juce::String& name)
    {
        auto* button = new SxImageButton (name);
        button->setComponentID (name);
        button->setTooltip (linkTooltip);
        button->addListener (&listener);
        holder.addAndMakeVisible (button);
        sx::setBounds (*button, "parent.width - 24, 16, left + 20, top + 20");
        return button;
    }
}

//==============================================================================
namespace
{
    // The size and opacity sliders and the "Mask:" caption that every brush
    // tool's option bar starts with; the smudge pair's are wider.
    struct BrushBar
    {
        juce::String nameSuffix;        // "" for the erase/restore pair, "2" for the smudge pair
        // IDs that chain the bar together: the opacity slider is placed from the opacity label,
        // the mask label from the opacity slider, and the buttons from the mask label. Each has to
        // be unique within its bar.
        juce::String opacityLabelId, opacitySliderId, maskLabelId;
        // opacityLabelX is a plain number that must follow sliderWidth: the size slider starts at
        // 65 and the label 5 pixels after its end, so 65 + 90 + 5 = 160 for the erase/restore pair
        // and 65 + 150 + 5 = 220 for the smudge pair. opacityGap is the space between the opacity
        // label and its slider.
        int sliderWidth, opacityLabelX, opacityGap;
        float opacity;
    };

    // Returns the inner size and opacity sliders, in that order. They belong to the widgets just
    // added to the holder, so the pointers are good only while those widgets exist.
    std::pair<juce::Slider*, juce::Slider*> addBrushSliders (juce::Component& holder, juce::Slider::Listener& listener,
                                                             const BrushBar& bar)
    {
        const auto width = juce::String (bar.sliderWidth);

        addOptionLabel (holder, "brushSize" + bar.nameSuffix, {}, "Brush Size:", "0, 4, left + 190, top + 23");

        // All four tools start from the one shared brush size. It is read once, as the bar is
        // built, and the slider is not bound to it, so a later change of the shared value has to
        // be put into the slider separately.
        auto* size = addOptionSlider (holder, listener, "manualBrushSizeSlider" + bar.nameSuffix, {},
                                      StudioBaseEffect::minimumBrushSize, StudioBaseEffect::maximumBrushSize, 1.0,
                                      StudioBaseEffect::getSharedSettings().brushSize, brushSizeTooltip);
        // The size label is 190 wide and reaches under this slider; the slider is added later and
        // so lies in front of it.
        size->setBounds (65, 6, bar.sliderWidth, 21);

        addOptionLabel (holder, "brushOpacity" + bar.nameSuffix, bar.opacityLabelId, "Opacity:",
                        juce::String (bar.opacityLabelX) + ", 3, left + 50, top + 23");

        auto* opacity = addOptionSlider (holder, listener, "manualBrushOpacitySlider" + bar.nameSuffix,
                                         bar.opacitySliderId, 0.0, 1.0, 0.01, bar.opacity, brushOpacityTooltip);
        // With the erase/restore numbers the opacity label spans 160 to 210, this slider 210 to
        // 300 and the mask label 305 to 347. With the smudge numbers they are 220 to 270, 275 to
        // 425 and 430 to 472.
        sx::setBounds (*opacity, bar.opacityLabelId + ".right + " + juce::String (bar.opacityGap) + ", 6, left + "
                                     + width + ", top + 21");

        addOptionLabel (holder, bar.maskLabelId, bar.maskLabelId, "Mask:",
                        bar.opacitySliderId + ".right + 5, 3, left + 42, top + 23");

        return { &size->getSlider(), &opacity->getSlider() };
    }
}

// Called once for each tool of the pair; erase picks the ID suffix, the shared opacity and which
// two slider members are filled. The tool must already have its control holder, which is
// dereferenced without a check.
void StudioBaseEffectPanel::buildBrushOptions (SxBrushLineTool& tool, bool erase)
{
    auto& holder = *tool.getControlHolder();
    const auto& shared = StudioBaseEffect::getSharedSettings();
    const juce::String n (erase ? "2" : "1");
    const juce::String maskLabelId = "strokesLabel" + n;

    // The values fill BrushBar by position, so they must keep the order of its fields. Both bars
    // of this pair give their sliders the same names; only the opacity slider's ID and the stored
    // pointers tell restore from erase.
    const auto sliders = addBrushSliders (holder, layer, { {}, "brushOpacityLabel" + n,
                                                           erase ? "manualBrushOpacitySliderPaintOff"
                                                                 : "manualBrushOpacitySliderPaintOn",
                                                           maskLabelId, 90, 160, 0,
                                                           erase ? shared.paintOffOpacity : shared.paintOnOpacity });

    // The three buttons continue the chain from the mask label: Fill spans 348 to 403, Clear 410
    // to 465 and Invert 472 to 527. Each must be added under the ID that the next expression uses.
    addMaskButton (holder, layer, "fillButton" + n, "Fill", "Use this to quickly restore the layer.",
                   maskLabelId + ".right + 1, 5, left + 55, top+20");
    addMaskButton (holder, layer, "clearButton" + n, "Clear", "Clears entire layer.",
                   "fillButton" + n + ".right + 7, 5, left + 55, top+20");
    addMaskButton (holder, layer, "invertButton" + n, "Invert",
                   "Flips the current brushed areas on the image. What was on will be cleared and what was cleared "
                   "will be shown.",
                   "clearButton" + n + ".right + 7, 5, left + 55, top+20");

    (erase ? eraseSizeSlider : restoreSizeSlider) = sliders.first;
    (erase ? paintOffOpacitySlider : paintOnOpacitySlider) = sliders.second;
}

// The smudge counterpart of buildBrushOptions, with wider sliders and a single reset button in
// place of Fill, Clear and Invert. As there, the control holder must exist.
void StudioBaseEffectPanel::buildSmudgeOptions (SxBrushLineTool& tool, bool restore)
{
    auto& holder = *tool.getControlHolder();
    const auto& shared = StudioBaseEffect::getSharedSettings();
    const juce::String maskLabelId = restore ? "strokesLabel22" : "strokesLabel12";
    const juce::String resetName = restore ? "resetToolButton22" : "resetToolButton21";

    // The smudge tools have no opacities of their own: smudge starts from the paint-on value it
    // shares with restore, and smudge-restore from the paint-off value it shares with erase.
    const auto sliders = addBrushSliders (holder, layer, { "2", restore ? "brushOpacityLabel22" : "brushOpacityLabel123",
                                                           restore ? "manualBrushOpacitySliderPaintOff2"
                                                                   : "manualBrushOpacitySliderPaintOn2",
                                                           maskLabelId, 150, 220, 5,
                                                           restore ? shared.paintOffOpacity : shared.paintOnOpacity });

    auto* reset = new SxImageButton (resetName);
    reset->setComponentID (resetName);
    setButtonImages (*reset, UiImageTable::getImage ("tool_brush-reset"), UiImageTable::getImage ("tool_brush-reset-hover"),
                     UiImageTable::getImage ("tool_brush-reset-active"));
    reset->setTooltip ("Erase all the smudging done to this layer.");
    reset->addListener (&layer);
    holder.addAndMakeVisible (reset);
    sx::setBounds (*reset, maskLabelId + ".right + 5, 3, left + 24, top + 24");

    (restore ? smudgeRestoreSizeSlider : smudgeSizeSlider) = sliders.first;
    (restore ? smudgeRestoreOpacitySlider : smudgeOpacitySlider) = sliders.second;
}

//==============================================================================
void StudioBaseEffectPanel::setUpAdjustPage (SxMainTabComponent& page)
{
    page.rebuild (5, 3);
    page.setName ("Adjust");

    const auto normal = UiImageTable::getImage ("icon_Mtab_adjust");
    const auto active = UiImageTable::getImage ("icon_Mtab_adjust_active");

    auto* tab = new SxTabSegmentButton();
    // The tab is half the picture's pixel size, and setButtonImages lets the picture scale down to
    // fit. The division is whole-number, so an odd pixel is dropped.
    tab->setSize (normal.getWidth() / 2, normal.getHeight() / 2);
    setButtonImages (*tab, normal, normal, active);
    tab->normalImage = normal;
    tab->downImage = active;
    tab->selectedImage = active;
    page.setHomeButton (tab);

    page.rebuild (-3, 3);
}

// Makes a row for a value from 0 to 1 in steps of 0.01. The row is bound to the field by address,
// so the field must outlive the row or the row must be bound to another one first.
SxLabelSlider* StudioBaseEffectPanel::makeLabelSlider (const juce::String& componentName, const juce::String& labelText,
                                                       float* field, const juce::String& tooltip)
{
    auto* row = new SxLabelSlider (componentName, nullptr, labelText, false);
    row->getSlider().setRange (0.0, 1.0, 0.01);
    row->bindFloat (field);
    row->addSliderListener (&layer);
    row->getSlider().setTooltip (tooltip);
    row->refreshFromModel();
    return row;
}

SxLabelSegmentController* StudioBaseEffectPanel::makeSegmentRow (const juce::String& componentName,
                                                                 const juce::String& labelText, int* field, int width,
                                                                 const juce::StringArray& captions,
                                                                 const juce::StringArray& tooltips,
                                                                 const juce::String& defaultTooltip)
{
    auto* row = new SxLabelSegmentController (componentName, labelText, field, false, false);
    row->listener = &layer;
    row->setSize (width, 53);
    row->setDefaultTooltip (defaultTooltip);

    for (auto& caption : captions)
        row->addSegments (caption, 1);

    for (auto& tip : tooltips)
        row->addSegmentTooltip (tip);

    // Segments are rebuilt only once all captions and tooltips are in, and the refresh comes last
    // so that there are segments on which to show the field's value.
    row->rebuildSegments();
    row->refreshFromModel();
    return row;
}

SxLabelSlider* StudioBaseEffectPanel::addLayerOpacityRow (SxLayoutComponent& page)
{
    auto* row = makeLabelSlider ("layerOpacitySlider", "Layer Opacity", &medium.opacity,
                                 "The overall strength of the layer. Move this to the left to make this layer more "
                                 "transparent and show the layers below. Great for blending layers together.");
    page.addFullWidthControl (row);
    return row;
}

void StudioBaseEffectPanel::addStrokeSizeRow (SxLayoutComponent& page, float* strokeSize, float* strokeVolume)
{
    page.addControlPair (makeLabelSlider ("brushSizeSlider", "Stroke Size", strokeSize,
                                          "Move left for small detailed strokes and right for large thick strokes. "
                                          "The smaller the strokes the more accurate the drawing."),
                         makeLabelSlider ("brushThicknessSlider", "Stroke Volume", strokeVolume,
                                          "Adjusts the overall thickness of the strokes."));
}

SxLabelSlider* StudioBaseEffectPanel::makeSeedSlider (float* seed)
{
    auto* row = makeLabelSlider ("seedSlider", "Stroke Variation", seed,
                                 "Move left to give the strokes an overall different look.");
    // The seed runs from 0 to 100, with a step of 0 meaning no snapping. makeLabelSlider has
    // already refreshed the row under its 0 to 1 range, where a seed of 42 does not fit, so the
    // row is refreshed again after widening.
    row->getSlider().setRange (0.0, 100.0, 0.0);
    row->refreshFromModel();
    return row;
}

SxLabelSlider* StudioBaseEffectPanel::makeColorShiftSlider (float* shift)
{
    return makeLabelSlider ("strokeColorVariationSlider", "Stroke Color Shift", shift,
                            "Controls how much the strokes will vary their overall hue.");
}

SxLabelSlider* StudioBaseEffectPanel::makePressureSlider (float* pressure)
{
    return makeLabelSlider ("bristleStrengthSlider", "Pressure", pressure,
                            "Controls the amount of pressure put into each stroke. More pressure shows less texture "
                            "and less pressure shows less texture. Similar to pushing down hard with a pencil or very "
                            "lightly.");
}

// The base class builds its panel first, so that pages it adds are there when the first one is
// looked up. The result is null when there is no page, and a medium has to check it before adding
// rows.
SxMainTabComponent* StudioBaseEffectPanel::beginAdjustPage()
{
    LayerControlsBase::buildAdjustPanel();

    auto* page = getAdjustPage();

    if (page != nullptr)
        setUpAdjustPage (*page);

    return page;
}

// Makes a full-width strip for rows that hold more than one widget. The caller fills it and then
// adds it to the page, whose controller must exist because its width is read here.
SxLayoutComponent* StudioBaseEffectPanel::makeRowHolder (SxLayoutComponent& page, int height)
{
    auto* holder = new SxLayoutComponent (true, false);
    sx::setBounds (*holder, "0, 0, left + parent.width, top + " + juce::String (height));
    // The holder has no parent yet, so parent.width in its own bounds has nothing to refer to. An
    // explicit size gives the children, which are placed against the holder's width before it
    // joins the page, a real width to work from.
    holder->setSize (page.getController()->getWidth(), height);
    return holder;
}

// The Adjust page is by convention the first tab page, so a page inserted before it would be taken
// for it.
SxMainTabComponent* StudioBaseEffectPanel::getAdjustPage()
{
    return tabPages.isEmpty() ? nullptr : tabPages.getFirst();
}

void StudioBaseEffectPanel::addColorEnhanceRow (SxLayoutComponent& page)
{
    auto* holder = makeRowHolder (page, 48);
    // The finish row's holder has this same name, so the two are told apart by the stored holder
    // pointers and not by name.
    holder->setName ("canvasStrengthHolder");

    auto* slider = makeLabelSlider ("colorEnhanceSlider", "Color Enhance", &medium.colorEnhance,
                                    "Increases the contrast and color on the strokes, helping to make the drawing "
                                    "more contrasted and colorful.");
    holder->addAndMakeVisible (slider);
    // The slider ends at parent.width - 32 and the link button starts at parent.width - 24, which
    // leaves 8 pixels between them.
    sx::setBounds (*slider, "0, 0, parent.width - 32, top + 40");

    colorEnhanceLinkButton = addLinkButton (*holder, layer, "colorEnhanceLinkButton");
    // The slider starts out bound to the layer's own value even when the setting is linked. The
    // stored pointer is what lets refreshFinishGroup bind it to the shared one.
    colorEnhanceSlider = &slider->getSlider();
    colorEnhanceHolder = holder;
    page.addControl (holder);
}

// Places strength slider, texture list and link button side by side. In a holder 300 wide they
// span 0 to 212, 218 to 268 and 276 to 296, so widening one means moving its neighbours.
void StudioBaseEffectPanel::addArtisticFinishRow (SxLayoutComponent& page)
{
    auto* holder = makeRowHolder (page, 52);
    holder->setName ("canvasStrengthHolder");

    auto* slider = makeLabelSlider ("artisticFinishStrengthSlider", "Artistic Finish", &medium.overlayStrength,
                                    "Adds mottled light and color to the strokes in the drawing.");
    holder->addAndMakeVisible (slider);
    sx::setBounds (*slider, "0, 4, left + parent.width - 88, top + 40");

    finishLinkButton = addLinkButton (*holder, layer, "artisticFinishLinkButton");

    auto* list = new GenericImageList (false, false, {}, false);
    list->callback = &layer;
    list->setImageCategory ("Thumbnail_Artistic_Overlay");
    list->title = "Artistic Finish";
    list->columns = 3;
    list->thumbnailSize = 65;
    list->showsOpenerButton = true;
    holder->addAndMakeVisible (list);
    sx::setBounds (*list, "parent.width - 82, 2, left + 50, top + 50");
    // Repeats the size that the expression describes, 82 - 32 = 50 wide and 52 - 2 = 50 high, so
    // the list has it when build runs. The options above are likewise set before build.
    list->setSize (50, 50);
    list->build();

    if (list->openerButton != nullptr)
        list->openerButton->setTooltip ("Choose an image for the mottle light and color.");

    finishStrengthSlider = &slider->getSlider();
    overlayImageList = list;
    finishHolder = holder;
    page.addControl (holder);
}

// Has to run after the rows are built and after each change of a link flag; otherwise the sliders
// stay bound to the value that applied before. Rows a medium left out are skipped through the null
// checks.
void StudioBaseEffectPanel::refreshFinishGroup()
{
    auto& shared = StudioBaseEffect::getSharedSettings();
    // Each flag is read once, so the pictures, the texture choice and the slider bindings of one
    // refresh agree with each other.
    const bool colourLinked = shared.colorEnhanceLinked;
    const bool finishLinked = shared.finishLinked;

    // The finish link covers the texture as well as the strength, so the selected thumbnail
    // switches together with the slider below.
    if (overlayImageList != nullptr)
        overlayImageList->selectImageByName (finishLinked ? StudioBaseEffect::getSharedOverlayName()
                                                          : medium.getOverlayTextureFileName());

    showLinkState (colorEnhanceLinkButton, colourLinked);
    showLinkState (finishLinkButton, finishLinked);

    // The sliders show the shared value while linked, the layer's own otherwise.
    if (auto* slider = dynamic_cast<SxSliderBase*> (colorEnhanceSlider))
    {
        // Only the address changes and neither value is copied to the other here. With the default
        // values the slider shows 0.3 while linked and 0.0 when not.
        slider->bindFloat (colourLinked ? &shared.colorEnhance : &medium.colorEnhance);
        slider->refreshFromModel();
    }

    if (auto* slider = dynamic_cast<SxSliderBase*> (finishStrengthSlider))
    {
        slider->bindFloat (finishLinked ? &shared.finishStrength : &medium.overlayStrength);
        slider->refreshFromModel();
    }
}
