/*
 * Places a slider under its caption in a row 44 high, or beside it in a compact row 34 high.
 */
#include "SxLabelSlider.h"
#include "ControlCaption.h"
#include "SxLabel.h"
#include "AppComponentAccess.h"

SxLabelSlider::SxLabelSlider (const juce::String& componentName, juce::Component* popupParent,
                              const juce::String& labelText, bool isCompact)
    : SxSlider (componentName, popupParent),
      label (std::make_unique<SxLabel> ("SxLabelSliderLabel", labelText)),
      compact (isCompact)
{
    sx::setBounds (*this, compact ? "0, 0, left + parent.width, top + 34"
                                  : "0, 0, left + parent.width, top + 44");

    styleCaption (*label, 12.0f, juce::Justification::left);
    addAndMakeVisible (*label);
    label->setBounds (0, compact ? 5 : 0, 190, 23);

    // Subtracting left again puts the right edge at the parent's width: text 80 wide gives a
    // slider from 80 to 300 in a row of 300. The text is measured only here, so a later caption
    // change does not move the slider.
    if (compact)
        sx::setBounds (slider, juce::String (label->getTextWidth()) + ", 2, left + parent.width - left, top + 34");
    else
        sx::setBounds (slider, "5, 10, left + parent.width - 5, top + 34");
}

SxLabelSlider::~SxLabelSlider() = default;

juce::Label& SxLabelSlider::getLabel() noexcept
{
    return *label;
}
