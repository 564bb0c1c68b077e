#pragma once

#include <juce_core/juce_core.h>

// Registers a prototype of every layer kind with the layer registry, in the
// application's order, so that stacks name them by class. Runs once per
// process; later calls do nothing.
void registerLayerKinds();

// The drawing media of the style category, in the application's order. A
// photo opens in the window with the paper and the first of them.
const juce::StringArray& styleMediumClassNames();
