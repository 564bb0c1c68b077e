#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "SxUpdateComponent.h"

// A colour swatch button; with a transparent colour and no frame it is an
// invisible hot area that only shows its hover and press shading.
class SxColorButton : public juce::Button,
                      public SxUpdateComponent
{
public:
    SxColorButton (const juce::String& name, juce::Colour colour, juce::Colour frameColour, bool framed);

    void paintButton (juce::Graphics&, bool isOver, bool isDown) override;
    void refreshFromModel() override {}

    // The colour lightened by a shade: each channel above `step` loses it,
    // then any channel below 90 gains 90; a transparent colour gets alpha 40.
    static juce::Colour shade (juce::Colour colour, int step);

    juce::Colour colour, frameColour;
    bool framed;
};
