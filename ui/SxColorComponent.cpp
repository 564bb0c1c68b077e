/*
 * Fills its area with a stored packed colour word, converted to a JUCE colour at each paint.
 */
#include "SxColorComponent.h"

SxColorComponent::SxColorComponent() = default;

void SxColorComponent::setColor (PackedColor newColor)
{
    color = newColor;
}

void SxColorComponent::paint (juce::Graphics& g)
{
    g.fillAll (toColour (color));
}

juce::Colour SxColorComponent::toColour (PackedColor packedColor)
{
    // This JUCE constructor takes alpha last.
    return juce::Colour (packed::red (packedColor), packed::green (packedColor),
                         packed::blue (packedColor), packed::alpha (packedColor));
}
