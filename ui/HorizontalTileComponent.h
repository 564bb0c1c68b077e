#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A strip stretched from three double-density slices: the ends keep half
// their pixel width, the middle fills the rest, all at the strip's height.
class HorizontalTileComponent : public juce::Component
{
public:
    HorizontalTileComponent (const juce::Image& left, const juce::Image& middle, const juce::Image& right);

    void paint (juce::Graphics&) override;

private:
    juce::Image leftImage, middleImage, rightImage;
};
