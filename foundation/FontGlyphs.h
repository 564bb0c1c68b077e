#pragma once

#include <juce_graphics/juce_graphics.h>
#include <map>

// Whether the font draws every letter of the text (spaces aside) with a
// glyph of its own: a symbol font draws letters as nothing at all, or as its
// missing-glyph boxes. A text with Latin letters also needs the font's Latin
// letters to be shaped as letters: maths and symbol fonts put arrows and
// signs where the letters' codes are.
bool fontDrawsText (const juce::Font& font, const juce::String& text);

// How far a glyph reaches above (top) and below (bottom, negative below) the
// baseline, in any one unit.
struct GlyphReach
{
    float top = 0.0f, bottom = 0.0f;
};

// Whether glyphs of the letters "nouae", "H", "dl" and "gp" keep the
// proportions of Latin type: the small letters share one height on the
// baseline, well under the capital's; ascenders rise above them and
// descenders drop below the baseline. A letter that is missing fails.
bool lettersLookLatin (const std::map<char, GlyphReach>& reach);
