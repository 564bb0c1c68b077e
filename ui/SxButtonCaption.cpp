#include "SxButtonCaption.h"
#include "SxComponentAdditions.h"

namespace sx
{
    std::unique_ptr<juce::Label> addButtonCaption (juce::Component& button, const juce::String& text)
    {
        auto label = std::make_unique<juce::Label> (button.getName() + "label", text);
        label->setFont (juce::Font (12.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
        button.addAndMakeVisible (*label);
        sx::setBounds (*label, "0, 0, left + parent.width, top + parent.height");
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        return label;
    }
}
