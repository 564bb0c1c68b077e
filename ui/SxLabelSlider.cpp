#include "SxLabelSlider.h"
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

    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
    addAndMakeVisible (*label);
    label->setBounds (0, compact ? 5 : 0, 190, 23);
    label->setJustificationType (juce::Justification::left);
    label->setInterceptsMouseClicks (false, false);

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
