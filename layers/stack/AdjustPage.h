#pragma once

#include <juce_core/juce_core.h>

class Layer;
class SxLabelSlider;
class SxMainTabComponent;
class SxPlacementTool;
class SxPlacementToolCallback;

// What the layers' own Adjust pages and tool strips build alike.
namespace adjustpage
{
    // Makes the layer's first tab page the "Adjust" page: its row gaps and
    // the home tab with the compiled-in adjust pictures.
    void prepare (SxMainTabComponent& page);

    // Lays the rows out once the page holds them all.
    void finish (SxMainTabComponent& page);

    // A labelled slider bound to the field that reports to the layer.
    SxLabelSlider* makeSlider (Layer& layer, const juce::String& name, const juce::String& caption, float* field,
                               const juce::String& help);

    // A placed picture's tool ("placementTool") with the selection pictures,
    // reporting to the callback, and the reset button in its option holder
    // reporting to the layer; the layer owns it from here on.
    void addPlacementTool (Layer& layer, SxPlacementTool& tool, SxPlacementToolCallback& callback);

    // Builds a placement tool of the kind with the selection pictures.
    template <class ToolType>
    ToolType* makePlacementTool();
}
