/*
 * Fits the text to the component's current size on each paint, so a changed text needs only a
 * repaint.
 */
#include "SxAlertPaintComponent.h"

void SxAlertPaintComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.setColour (juce::Colour (0xfffafafa));

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (juce::Font (17.0f, juce::Font::plain), text, 0.0f, 0.0f,
                          (float) getWidth(), (float) getHeight(), juce::Justification::left, 8);
    glyphs.draw (g);
}
