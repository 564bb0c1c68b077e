/*
 * Links a colour chip to a packed colour word owned elsewhere. A pick travels from the chip
 * through colorPicked to setColor, which writes the word, tells the listener and then redraws the
 * chip from the word. A refresh takes only that last step.
 */
#include "SxLabelColorPicker.h"
#include "ControlCaption.h"
#include "AppComponentAccess.h"

SxLabelColorPicker::SxLabelColorPicker (const juce::String& componentName, const juce::String& captionText,
                                        PackedColor* boundField, bool large, bool opensInDialog)
    : SxComponent (componentName),
      caption ("SxLabelColorPickerLabel", captionText),
      chip (componentName + "Color", juce::Colour (0xffffffff), juce::Colour (0xffffffff), opensInDialog),
      field (boundField)
{
    sx::setBounds (*this, large ? "0, 0, left + parent.width, top + 60"
                                : "0, 0, left + parent.width, top + 35");

    styleCaption (caption, 12.0f, juce::Justification::right);
    addAndMakeVisible (caption);
    // The third and fourth terms are the right and bottom edges. In a large row 300 wide the
    // caption spans 90 to 240 and the chip 249 to 299.
    sx::setBounds (caption, large ? "parent.width - 50 - 10 - 150, (parent.height / 2) - 5, left + 150, top + 23"
                                  : "parent.width - (23  - 1) - 5 - 190, 0, left + 190, top + 23");

    addAndMakeVisible (chip);
    sx::setBounds (chip, large ? "parent.width - 50 - 1, 10, left + 50, top + 50"
                               : "parent.width - 23 - 1, 0, left + 23, top + 23");
    chip.listener = this;

    if (field != nullptr)
        chip.setPackedColor (*field);
}

SxLabelColorPicker::~SxLabelColorPicker() = default;

void SxLabelColorPicker::refreshFromModel()
{
    if (field != nullptr)
        chip.setPackedColor (*field);

    chip.repaint();
}

void SxLabelColorPicker::setColor (PackedColor word)
{
    // An unchanged word ends here, so the listener hears only of real changes.
    if (field == nullptr || *field == word)
        return;

    *field = word;

    if (listener != nullptr)
        listener->colorPicked (&chip, word);

    // Runs after the listener, so the chip shows whatever the word holds by then.
    refreshFromModel();
}

void SxLabelColorPicker::colorPicked (SxColorPicker*, PackedColor word)
{
    setColor (word);
}
