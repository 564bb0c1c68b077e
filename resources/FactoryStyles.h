#pragma once

#include <juce_core/juce_core.h>

// The designed factory styles: for each preset of the factory list, the
// layers of its stack (the paper first) and the settings each layer takes
// over its new-layer values. Every drawing layer has its own seed.
struct FactoryLayer
{
    juce::String className;
    juce::StringPairArray settings;
};

using FactoryStack = juce::Array<FactoryLayer>;

// folderIndex and presetIndex in the order of FactoryPresets::getFolders().
FactoryStack getFactoryStack (int folderIndex, int presetIndex);
