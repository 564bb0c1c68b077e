#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A small image tab of the tab row: drawn with its normal and down images while
// it is not selected and with its selected image while it is. Its message text
// is shown in a bubble above it when it is clicked.
class SxTabSegmentButton : public juce::ImageButton
{
public:
    SxTabSegmentButton();

    // Stores the three images and shows the unselected ones.
    void setTabImages (const juce::Image& normal, const juce::Image& down, const juce::Image& selected);
    void showUnselectedImages();
    void showSelectedImage();

    juce::Image normalImage, downImage, selectedImage;
    juce::String messageText;
};
