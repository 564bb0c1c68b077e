/*
 * Builds the enlarged preview once, in the constructor, from the picture and label text its button
 * holds at that moment; later changes to the button do not reach it. Its children decline mouse
 * clicks, so the component itself receives them.
 */
#include "PresetImageButtonHoverOverComponent.h"
#include "PresetImageListButton.h"
#include "ui/ColorComponent.h"
#include "ui/SxImageComponent.h"

PresetImageButtonHoverOverComponent::PresetImageButtonHoverOverComponent (const juce::String& componentName,
                                                                          PresetImageListButton* owner)
    : button (owner)
{
    setName (componentName);
    setSize (300, 300);

    auto* background = new ColorComponent();
    background->colour = juce::Colour (52, 52, 52);
    background->setOpaque (true);
    background->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);
    sx::setBounds (*background, "0, 0, left + parent.width, top + parent.height");

    auto* picture = new SxImageComponent();
    // Without an owner the preview still builds, with no picture and an empty name.
    picture->setImage (button != nullptr ? button->picture : juce::Image(), juce::RectanglePlacement::stretchToFit);
    picture->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (picture);
    sx::setBounds (*picture, "0, 22, parent.width, parent.height");

    auto* label = new juce::Label ("presetHoverOverLabel",
                                   button != nullptr && button->nameLabel != nullptr ? button->nameLabel->getText() : juce::String());
    label->setFont (juce::Font (17.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setMinimumHorizontalScale (1.0f);
    label->setJustificationType (juce::Justification::centredTop);
    label->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    // At 300 wide the label runs from 25 to 275 and from 3 to 48 down. The picture starts at 22,
    // so they overlap, and the label is added last to stay on top.
    sx::setBounds (*label, "(parent.width / 2) - (250 / 2), 3, left + 250, top + 45");
}
