#pragma once

#include "SxComponent.h"
#include "foundation/PackedColor.h"

// A plain area filled with one packed colour word.
class SxColorComponent : public SxComponent
{
public:
    SxColorComponent();

    // Takes effect at the next paint; nothing is repainted here.
    virtual void setColor (PackedColor newColor);
    PackedColor getColor() const noexcept { return color; }

    void paint (juce::Graphics&) override;

    static juce::Colour toColour (PackedColor packedColor);

private:
    PackedColor color = 0xffffffff;
};
