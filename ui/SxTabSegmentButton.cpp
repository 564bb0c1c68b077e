/*
 * Switches a tab's picture by handing ImageButton another set of images. The button keeps no
 * selected flag, so the code that changes the selection must call the show methods on both the old
 * and the new tab.
 */
#include "SxTabSegmentButton.h"

SxTabSegmentButton::SxTabSegmentButton()
    : juce::ImageButton (juce::String())
{
}

void SxTabSegmentButton::setTabImages (const juce::Image& normal, const juce::Image& down, const juce::Image& selected)
{
    normalImage = normal;
    downImage = down;
    selectedImage = selected;
    showUnselectedImages();
}

void SxTabSegmentButton::showUnselectedImages()
{
    // The normal image also serves as the hover image. The button keeps its size, and the alpha
    // threshold of 0 makes its transparent parts clickable too.
    setImages (false, true, true,
               normalImage, 1.0f, juce::Colours::transparentBlack,
               normalImage, 1.0f, juce::Colours::transparentBlack,
               downImage, 1.0f, juce::Colours::transparentBlack, 0.0f);
}

void SxTabSegmentButton::showSelectedImage()
{
    setImages (false, true, true,
               selectedImage, 1.0f, juce::Colours::transparentBlack,
               selectedImage, 1.0f, juce::Colours::transparentBlack,
               selectedImage, 1.0f, juce::Colours::transparentBlack, 0.0f);
}
