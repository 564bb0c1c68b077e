#pragma once

#include "SxComponent.h"

// Draws an alert's message: left-justified text fitted into at most 8 lines.
class SxAlertPaintComponent : public SxComponent
{
public:
    SxAlertPaintComponent() : SxComponent() {}

    void paint (juce::Graphics&) override;

    juce::String text;
};
