/*
 * Hands its own placement rule to the image painting of SxImageButton, which calls for a rectangle
 * from image and button sizes.
 */
#include "SxCheckboxImageButton.h"

SxCheckboxImageButton::SxCheckboxImageButton (const juce::String& name)
    : SxImageButton (name)
{
}

juce::Rectangle<int> SxCheckboxImageButton::leftFitPlacement (int iw, int ih, int w, int h)
{
    const double ratio = (double) ih / (double) iw;
    int drawnWidth, drawnHeight;

    // The tighter side decides the scale: a 32 by 32 image in a 190 by 31 button becomes 31 by 31,
    // while 40 by 10 in 20 by 20 becomes 20 by 5 at y = 7.
    if (ratio > (double) h / (double) w)
    {
        drawnHeight = h;
        drawnWidth = juce::roundToInt ((double) h / ratio);
    }
    else
    {
        drawnWidth = w;
        drawnHeight = juce::roundToInt (ratio * (double) w);
    }

    return { 0, (h - drawnHeight) / 2, drawnWidth, drawnHeight };
}

void SxCheckboxImageButton::paintButton (juce::Graphics& g, bool isOver, bool isDown)
{
    paintImagePlacedBy (g, isOver, isDown, &leftFitPlacement);
}
