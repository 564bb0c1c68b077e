#pragma once

#include "UiImageCatalog.h"

// Draws one interface image from its description.
namespace uiimages
{
    juce::Image paintImage (const ImageSpec& spec);

    // Shared drawing steps of the painters.
    juce::Colour glyphColour (State state, const juce::String& variant);
    // Glyphs for light grounds pass onLight: no drop shadow, and a badge ringed in the light ground's colour.
    void drawGlyph (juce::Graphics& g, const juce::String& id, juce::Rectangle<float> box, juce::Colour colour,
                    bool withShadow = true, bool onLight = false);
    void drawPlate (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& style, State state, float corner);
    void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float height,
                   juce::Colour colour, juce::Justification justification = juce::Justification::centred, bool bold = false);

    // Pieces cut from a larger drawing (panels, shadows).
    juce::Image paintPanelPiece (const ImageSpec& spec);
    juce::Image paintShadowPiece (const ImageSpec& spec);
    juce::Image paintSpecial (const ImageSpec& spec);

    // The pictures: tips pages, the application icon, the spinners, the drop hint.
    juce::Image paintTipsPage (int page, int width, int height);
    juce::Image paintApplicationIcon (int size);
    juce::Image paintSpinner (int size, bool still);
    juce::Image paintDropHint (int width, int height, bool withCaption);
}
