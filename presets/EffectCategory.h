#pragma once

#include <juce_graphics/juce_graphics.h>

class Layer;

// One style category: its effect-layer prototypes in order, its name and icon.
// The prototypes belong to the category.
struct EffectCategory
{
    EffectCategory() = default;
    ~EffectCategory();

    juce::OwnedArray<Layer> prototypes;
    juce::String name;
    juce::Image icon;

    JUCE_DECLARE_NON_COPYABLE (EffectCategory)
};
