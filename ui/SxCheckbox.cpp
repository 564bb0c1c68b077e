/*
 * Combines an image button and a caption, and keeps the checked state beside them. A click reaches
 * buttonClicked, which flips the state through setChecked and then tells the listener. Owners call
 * setChecked directly, which swaps the pictures without a notification.
 */
#include "SxCheckbox.h"
#include "foundation/UiImageTable.h"

namespace
{
    constexpr float captionFontHeight = 11.0f;
    // The box picture's width when it is missing.
    constexpr int boxImageWidth = 32;
}

SxCheckbox::SxCheckbox (const juce::String& name, const juce::String& labelText, SxControlChangedCallback* changeListener)
    : SxComponent (name),
      uncheckedImage (UiImageTable::getImage ("check_box_square_inactive")),
      checkedImage (UiImageTable::getImage ("check_box_square_active")),
      listener (changeListener)
{
    setBounds (0, 0, 190, 31);

    box = new SxCheckboxImageButton (name);
    addAndMakeVisible (box);
    sx::setBounds (*box, "0,0, parent.width, parent.height");
    // Gives the box its first pictures, so the box must exist by now.
    setChecked (false);
    box->addListener (this);

    label = new juce::Label ("SxPanelComponentTitleLabel", labelText);
    label->setColour (juce::Label::textColourId, juce::Colour (0xfff0f0f0));
    label->setFont (juce::Font (captionFontHeight, juce::Font::plain));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    const int imageWidth = uncheckedImage.isValid() ? uncheckedImage.getWidth() : boxImageWidth;
    // The expression gives left, top, right and bottom. At 190 by 31 with a 32-pixel picture the
    // label runs from x = 32 to 158. Its top is 14.5 - (31 - 5) / 2 = 1.5, and the height cancels
    // out, so it stays 1.5 at other heights.
    sx::setBounds (*label, "parent.height +1, (parent.height/2-1) - (parent.height - "
                               + juce::String ((int) captionFontHeight / 2) + ")/2 , parent.width - "
                               + juce::String (imageWidth) + ", parent.height");

    // The box covers the whole checkbox, so a click on the caption toggles it too.
    box->toFront (false);
}

SxCheckbox::~SxCheckbox()
{
    box->removeListener (this);
}

void SxCheckbox::setChecked (bool shouldBeChecked)
{
    checked = shouldBeChecked;
    const juce::Colour none (0x00000000);
    const auto& shown = checked ? checkedImage : uncheckedImage;
    // While held down, the box previews the state that the release will bring.
    const auto& pressed = checked ? uncheckedImage : checkedImage;
    box->setImages (false, true, true, shown, 1.0f, none, shown, 1.0f, none, pressed, 1.0f, none, 0.0f);
}

void SxCheckbox::buttonClicked (juce::Button*)
{
    // The state changes before the listener is called, so isChecked already gives the new value
    // there.
    setChecked (! isChecked());

    if (listener != nullptr)
        listener->controlChanged (this);
}
