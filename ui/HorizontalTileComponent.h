#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A strip stretched from three double-density slices: the ends keep half
// their pixel width, the middle fills the rest, all at the strip's height.
class HorizontalTileComponent : public juce::Component
{
public:
    HorizontalTileComponent (const juce::Image& left, const juce::Image& middle, const juce::Image& right);

    void paint (juce::Graphics&) override;

    // Whether all three slices are there, so that the strip covers its area.
    bool hasAllImages() const;

private:
    juce::Image leftImage, middleImage, rightImage;
};
