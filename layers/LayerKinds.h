#pragma once

#include <juce_core/juce_core.h>

// Registers a prototype of every layer kind with the layer registry, in the
// application's order, so that stacks name them by class. Runs once per
// process; later calls do nothing.
void registerLayerKinds();

// The drawing media of the style category, in the application's order.
const juce::StringArray& styleMediumClassNames();

// The stack a photo opens with in the window, from the bottom: the paper and
// the first medium, each with its settings drawn at random. The render tool
// draws the same one when it is named no layers.
const juce::StringArray& openingStackClassNames();
