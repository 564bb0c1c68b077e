#pragma once

#include "SxComponent.h"

// A selection frame: a white outline with a turquoise one inside it, 1 pixel
// each; the inside is left unpainted.
class WhiteTurquoiseBorderComponent : public SxComponent
{
public:
    explicit WhiteTurquoiseBorderComponent (const juce::String& name = {});

    void paint (juce::Graphics&) override;

    // Both frames: the white outline at the edge, the turquoise one inside it.
    static void paintFrame (juce::Graphics&, int width, int height, int lineThickness);
};

// The same frame with 2-pixel lines.
class WhiteTurquoiseThickBorderComponent : public SxComponent
{
public:
    explicit WhiteTurquoiseThickBorderComponent (const juce::String& name = {});

    void paint (juce::Graphics&) override;
};
