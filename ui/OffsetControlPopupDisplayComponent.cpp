/*
 * Measures and draws the bubble's text, and turns the first tick of its timer into one call to the
 * owner.
 */
#include "OffsetControlPopupDisplayComponent.h"
#include "SxOffsetControl.h"

OffsetControlPopupDisplayComponent::OffsetControlPopupDisplayComponent (SxOffsetControl& ownerControl)
    : owner (ownerControl)
{
    setAlwaysOnTop (true);
}

void OffsetControlPopupDisplayComponent::setText (const juce::String& newText)
{
    text = newText;
}

void OffsetControlPopupDisplayComponent::getContentSize (int& width, int& height)
{
    // The 18 leaves 9 pixels on either side of the centred text; a font height of 15 gives a
    // bubble content 24 high.
    width = font.getStringWidth (text) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void OffsetControlPopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}

void OffsetControlPopupDisplayComponent::timerCallback()
{
    // JUCE timers repeat until stopped. Stopping first also means nothing here touches the bubble
    // after the owner has been called.
    stopTimer();
    owner.popupTimedOut();
}
