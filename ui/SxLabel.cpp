/*
 * Measures a label's text as one line of glyphs.
 */
#include "SxLabel.h"

SxLabel::SxLabel (const juce::String& name, const juce::String& text)
{
    setName (name);
    setText (text, juce::dontSendNotification);
}

int SxLabel::getTextWidth() const
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (getFont(), getText(), 0.0f, 0.0f);
    const auto width = glyphs.getBoundingBox (0, -1, true).getWidth();
    // The cast drops the fraction: 40.7 pixels and a left border of 5 give 45.
    return (int) width + getBorderSize().getLeft();
}
