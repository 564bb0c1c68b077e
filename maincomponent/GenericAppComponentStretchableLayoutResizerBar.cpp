/*
 * Stretches a gradient over the whole bar, sets a small dot at its middle and calls the owner's
 * resized() after each move; the owner is kept by reference and has to outlive the bar.
 */
#include "GenericAppComponentStretchableLayoutResizerBar.h"
#include "foundation/UiImageTable.h"

GenericAppComponentStretchableLayoutResizerBar::GenericAppComponentStretchableLayoutResizerBar (
        juce::StretchableLayoutManager* layout, int itemIndex, juce::Component& ownerToLayOut)
    : juce::StretchableLayoutResizerBar (layout, itemIndex, false), owner (ownerToLayOut)
{
}

void GenericAppComponentStretchableLayoutResizerBar::paint (juce::Graphics& g)
{
    // Decoded once for the process by the image cache.
    const auto gradient = UiImageTable::getImage ("tab_breaker_bar_gradient");
    const auto dot = UiImageTable::getImage ("tab_breaker_bar_dot");

    if (gradient.isValid())
        g.drawImage (gradient, getLocalBounds().toFloat());

    // On a bar 256 wide the dot starts at x = 125, half the width less half its own 6 pixels.
    if (dot.isValid())
        g.drawImage (dot, juce::Rectangle<float> ((float) (getWidth() / 2 - 3), 1.0f, 6.0f, 6.0f));
}

void GenericAppComponentStretchableLayoutResizerBar::hasBeenMoved()
{
    owner.resized();
}
