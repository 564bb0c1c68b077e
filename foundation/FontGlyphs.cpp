/*
 * Decides whether a font can really draw a text. Every glyph must have an outline that differs
 * from the font's missing-character shape, and if the text holds a Latin letter, the font's own
 * letters are measured and must have Latin proportions.
 */
#include "FontGlyphs.h"
#include <algorithm>
#include <vector>

namespace
{
    // Must contain every letter that lettersLookLatin examines, since it checks this list before
    // looking the letters up.
    constexpr const char* latinProbe = "nouaeHdlgp";

    bool hasLatinLetter (const juce::String& text)
    {
        for (auto c : text)
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                return true;

        return false;
    }

    bool typefaceLooksLatin (juce::Typeface& typeface)
    {
        const juce::String probe (latinProbe);
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface.getGlyphPositions (probe, glyphs, offsets);

        // Glyphs are matched to letters by index, so a differing count makes the pairing
        // meaningless.
        if (glyphs.size() != probe.length())
            return false;

        std::map<char, GlyphReach> reach;

        for (int i = 0; i < glyphs.size(); ++i)
        {
            juce::Path shape;

            if (! typeface.getOutlineForGlyph (glyphs[i], shape) || shape.isEmpty())
                return false;

            // The toolkit's outlines run downwards from the baseline.
            const auto bounds = shape.getBounds();
            // The signs are flipped so that heights above the baseline are positive and descenders
            // negative.
            reach[(char) probe[i]] = { -bounds.getY(), -bounds.getBottom() };
        }

        return lettersLookLatin (reach);
    }
}

bool lettersLookLatin (const std::map<char, GlyphReach>& reach)
{
    for (const char* c = latinProbe; *c != 0; ++c)
        if (reach.count (*c) == 0)
            return false;

    const float capital = reach.at ('H').top;

    // Every limit below is a share of the capital height; the negated test also rejects NaN.
    if (! (capital > 0.0f))
        return false;

    std::vector<float> smallTops;

    for (const char* c = "nouae"; *c != 0; ++c)
    {
        const auto r = reach.at (*c);

        // These letters must stand on the baseline: with a capital of 700, within 70 of it.
        if (std::abs (r.bottom) > 0.1f * capital)
            return false;

        smallTops.push_back (r.top);
    }

    std::sort (smallTops.begin(), smallTops.end());
    // The middle of five sorted heights, so a single odd letter does not shift it.
    const float xHeight = smallTops[smallTops.size() / 2];

    if (smallTops.back() - smallTops.front() > 0.15f * capital
         || xHeight < 0.35f * capital || xHeight > 0.85f * capital)
        return false;

    for (const char c : { 'd', 'l' })
        if (reach.at (c).top < xHeight + 0.15f * capital)
            return false;

    for (const char c : { 'g', 'p' })
        if (reach.at (c).bottom > -0.15f * capital)
            return false;

    return true;
}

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

    // Blanks were removed beforehand because their empty outlines would fail the loop below.
    if (glyphs.size() != letters.length())
        return false;

    for (auto glyph : glyphs)
    {
        juce::Path shape;

        // Equal bounds are taken as the missing-character shape; the comparison is skipped if that
        // shape is empty.
        if (! typeface->getOutlineForGlyph (glyph, shape) || shape.isEmpty()
             || (! missingShape.isEmpty() && shape.getBounds() == missingShape.getBounds()))
            return false;
    }

    return ! hasLatinLetter (letters) || typefaceLooksLatin (*typeface);
}
