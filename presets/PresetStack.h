#pragma once

#include <juce_core/juce_core.h>

class LayerManager;
class LayerCallback;

// Presets to and from the layer stack: what the main component's save and
// apply steps do with the files, without their dialogs and timers.
namespace PresetStack
{
    // A whole preset (the stack dictionary) or, with layersOnly, a layer
    // preset of the selected exportable layers, with the thumbnail of the
    // current composition. Answers an empty text or the problem. When the
    // composition fails the preset is still written, without a thumbnail,
    // and whyNotDrawn (when given) says why.
    juce::String writePreset (LayerManager& manager, const juce::File& file, bool layersOnly,
                              juce::String* whyNotDrawn = nullptr);

    enum class ApplyResult
    {
        applied,
        unreadable,         // not a preset of its kind, or empty: nothing changed
        tooManyLayers       // a layer preset that would exceed the maximum: nothing changed
    };

    // A whole preset replaces the stack (any of the three forms); a layer
    // preset (".prel", or in "Layer_Presets") appends its layers ("VER2" or
    // "VER3" only).
    ApplyResult applyPreset (LayerManager& manager, const juce::File& file, LayerCallback* callback);
}
