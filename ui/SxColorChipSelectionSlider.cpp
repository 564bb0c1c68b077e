/*
 * Joins a slider, a caption and a colour chip in one row. A picked colour goes into the field
 * first, then the listener is told, then the row is refreshed from the field. The field is a
 * borrowed pointer that may be null; otherwise it must outlive this component.
 */
#include "SxColorChipSelectionSlider.h"
#include "ControlCaption.h"
#include "AppComponentAccess.h"

SxColorChipSelectionSlider::SxColorChipSelectionSlider (const juce::String& componentName, juce::Component* popupParent,
                                                        const juce::String& labelText, PackedColor* field,
                                                        bool chipOpensInDialog, bool compact)
    : SxSlider (componentName, popupParent),
      chip (componentName + "Color", juce::Colour (0xffffffff), juce::Colour (0xffffffff), chipOpensInDialog),
      label ("SxLabelSliderLabel", labelText),
      colorField (field)
{
    sx::setBounds (*this, "0, 0, left + parent.width, top + 44");

    styleCaption (label, 12.0f, juce::Justification::left);
    addAndMakeVisible (label);
    label.setBounds (0, compact ? 5 : 0, 190, 23);

    // In a parent 300 wide the compact slider spans x = 60 to 240, beside the caption, and the
    // normal one 5 to 250, below it. The chip starts at 255 in both.
    sx::setBounds (slider, compact ? "60, 0, parent.width - 5 - 55, top + 34"
                                   : "5, 10, left + parent.width - 5 - 50, top + 34");

    addAndMakeVisible (chip);
    sx::setBounds (chip, compact ? "parent.width - 1 - 44, 6, left + 44, top + 23"
                                 : "parent.width - 1 - 44, 16, left + 44, top + 23");
    chip.listener = this;
    chip.setPackedColor (packed::make (0xff, 0x87, 0xce, 0xfa));
}

SxColorChipSelectionSlider::~SxColorChipSelectionSlider() = default;

void SxColorChipSelectionSlider::colorPicked (SxColorPicker*, PackedColor word)
{
    if (colorField != nullptr)
        *colorField = word;

    // The listener may delete this component while handling the change, so the pointer is checked
    // before the refresh.
    juce::Component::SafePointer<SxColorChipSelectionSlider> self (this);

    if (listener != nullptr)
        listener->controlChanged (this);

    if (self != nullptr)
        refreshFromModel();
}

void SxColorChipSelectionSlider::refreshFromModel()
{
    SxSlider::refreshFromModel();

    // Without a field the chip keeps the colour it was last given, at first the one set in the
    // constructor.
    if (colorField != nullptr)
        chip.setPackedColor (*colorField);

    chip.repaint();
}
