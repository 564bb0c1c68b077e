#pragma once

#include <juce_graphics/juce_graphics.h>

// Whether the font draws every letter of the text (spaces aside) with a
// glyph of its own: a symbol font draws letters as nothing at all, or as its
// missing-glyph boxes.
bool fontDrawsText (const juce::Font& font, const juce::String& text);
