/*
 * Makes a label, styles it and stretches it over the button by a bounds expression. The caller
 * owns the label, and destroying it takes the caption off the button.
 */
#include "SxButtonCaption.h"
#include "ControlCaption.h"
#include "SxComponentAdditions.h"

namespace sx
{
    std::unique_ptr<juce::Label> addButtonCaption (juce::Component& button, const juce::String& text)
    {
        auto label = std::make_unique<juce::Label> (button.getName() + "label", text);
        styleCaption (*label, 12.0f, juce::Justification::centred);
        button.addAndMakeVisible (*label);
        sx::setBounds (*label, "0, 0, left + parent.width, top + parent.height");
        return label;
    }
}
