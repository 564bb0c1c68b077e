#pragma once

#include <juce_core/juce_core.h>

class LayerManager;
class LayerCallback;

// Builds the stack of a headless render from a preset file as the
// application stores it (".pre" or ".prel", binary or XML form), through the
// application's own preset reader. A layer preset is laid over the stack a
// freshly opened photo gets: the base and a Paper layer. Answers an empty
// text or what is wrong; warnings are added to.
juce::String applyRenderPreset (const juce::File& preset, LayerManager& manager, LayerCallback& callback,
                                juce::StringArray& warnings);
