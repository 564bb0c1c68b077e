/*
 * Paints two nested outlines through one static function, which both components call with their
 * own line thickness.
 */
#include "WhiteTurquoiseBorderComponent.h"

WhiteTurquoiseBorderComponent::WhiteTurquoiseBorderComponent (const juce::String& name)
    : SxComponent (name)
{
}

void WhiteTurquoiseBorderComponent::paint (juce::Graphics& g)
{
    paintFrame (g, getWidth(), getHeight(), 1);
}

void WhiteTurquoiseBorderComponent::paintFrame (juce::Graphics& g, int width, int height, int lineThickness)
{
    juce::Graphics::ScopedSaveState state (g);

    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, width, height, lineThickness);
    g.setColour (juce::Colour (0xff4ebfd0));
    // Starts one thickness further in and loses two from each dimension, so the outlines touch:
    // 100 by 50 at thickness 2 gives 96 by 46 at (2, 2).
    g.drawRect (lineThickness, lineThickness, width - 2 * lineThickness, height - 2 * lineThickness, lineThickness);
}

WhiteTurquoiseThickBorderComponent::WhiteTurquoiseThickBorderComponent (const juce::String& name)
    : SxComponent (name)
{
}

void WhiteTurquoiseThickBorderComponent::paint (juce::Graphics& g)
{
    WhiteTurquoiseBorderComponent::paintFrame (g, getWidth(), getHeight(), 2);
}
