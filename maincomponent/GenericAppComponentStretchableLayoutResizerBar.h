#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The bar between the layer panel and the effect controls: paints its two
// images and has the main component lay the column out again when moved.
class GenericAppComponentStretchableLayoutResizerBar : public juce::StretchableLayoutResizerBar
{
public:
    GenericAppComponentStretchableLayoutResizerBar (juce::StretchableLayoutManager* layout, int itemIndex,
                                                    juce::Component& owner);

    void paint (juce::Graphics& g) override;
    void hasBeenMoved() override;

private:
    juce::Component& owner;
};
