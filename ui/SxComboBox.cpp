/*
 * Gives a JUCE combo box its own look and colours, and keeps its label's text colour in step.
 */
#include "SxComboBox.h"

SxComboBox::SxComboBox (const juce::String& componentName, bool usesFontList)
    : juce::ComboBox (componentName),
      lookAndFeel (usesFontList)
{
    setLookAndFeel (&lookAndFeel);

    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff414141));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff414141));
}

SxComboBox::~SxComboBox()
{
    // The look is a member and dies before the ComboBox base. Detaching it now makes JUCE replace
    // the label, which refers to it.
    setLookAndFeel (nullptr);
}

void SxComboBox::lookAndFeelChanged()
{
    // JUCE rebuilds the label here, so colouring must follow.
    juce::ComboBox::lookAndFeelChanged();

    // The label's text colour comes through the box's own look.
    if (auto* lf = dynamic_cast<SxComboBoxLookAndFeel*> (&getLookAndFeel()))
        for (auto* child : getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                label->setColour (juce::Label::textColourId, lf->getComboBoxTextColour (*this));
}
