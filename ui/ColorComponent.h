#pragma once

#include "SxComponent.h"

// A plain area filled with the colour its owner assigns.
class ColorComponent : public SxComponent
{
public:
    ColorComponent() = default;

    void paint (juce::Graphics& g) override   { g.fillAll (colour); }

    juce::Colour colour { 0x00000000 };
};
