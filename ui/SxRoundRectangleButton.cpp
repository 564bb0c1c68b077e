/*
 * Draws a rounded button from four colours fixed at construction, one fill and outline pair for
 * rest and one for pressed. Only the pressed state changes the drawing; hovering does not. The
 * caption is a separate label, not painted here.
 */
#include "SxRoundRectangleButton.h"
#include "SxButtonCaption.h"
#include "SxColorComponent.h"

SxRoundRectangleButton::SxRoundRectangleButton (const juce::String& name, const juce::String& text, const juce::String& tooltip,
                                                int radius, PackedColor outline, PackedColor pressedOutline,
                                                PackedColor fill, PackedColor pressedFill)
    : juce::Button (name),
      cornerRadius (radius), outlineColour (outline), pressedOutlineColour (pressedOutline),
      fillColour (fill), pressedFillColour (pressedFill)
{
    setComponentID (name);
    setName (name);
    setTooltip (tooltip);

    // With an empty text no label is made and getLabel returns null.
    if (text.isNotEmpty())
        label = sx::addButtonCaption (*this, text);
}

SxRoundRectangleButton::~SxRoundRectangleButton() = default;

void SxRoundRectangleButton::paintButton (juce::Graphics& g, bool, bool isDown)
{
    g.setOpacity (1.0f);

    const auto area = getLocalBounds().toFloat();
    const float corner = (float) cornerRadius;

    // The fill goes first so that the outline, which thickens from 1 to 1.5 while pressed, lies on
    // top.
    g.setColour (SxColorComponent::toColour (isDown ? pressedFillColour : fillColour));
    g.fillRoundedRectangle (area, corner);

    g.setColour (SxColorComponent::toColour (isDown ? pressedOutlineColour : outlineColour));
    g.drawRoundedRectangle (area, corner, isDown ? 1.5f : 1.0f);
}
