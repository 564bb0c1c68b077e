#include "FontGlyphs.h"

bool fontDrawsText (const juce::Font& font, const juce::String& text)
{
    auto typeface = font.getTypefacePtr();

    if (typeface == nullptr)
        return false;

    // What the font draws for a character it lacks (a private-use one).
    juce::Array<int> missing;
    juce::Array<float> offsets;
    typeface->getGlyphPositions (juce::String::charToString ((juce::juce_wchar) 0x10fffd), missing, offsets);
    juce::Path missingShape;

    if (! missing.isEmpty())
        typeface->getOutlineForGlyph (missing.getFirst(), missingShape);

    const auto letters = text.removeCharacters (" \t");
    juce::Array<int> glyphs;
    typeface->getGlyphPositions (letters, glyphs, offsets);

    if (glyphs.size() != letters.length())
        return false;

    for (auto glyph : glyphs)
    {
        juce::Path shape;

        if (! typeface->getOutlineForGlyph (glyph, shape) || shape.isEmpty()
             || (! missingShape.isEmpty() && shape.getBounds() == missingShape.getBounds()))
            return false;
    }

    return true;
}
