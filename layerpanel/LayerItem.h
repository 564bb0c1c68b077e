#pragma once

#include "ui/SxComponent.h"

class Layer;

// One row of the layer panel, representing one layer. Layer kinds may supply
// their own row through Layer::createLayerItem.
class LayerItem : public SxComponent
{
public:
    explicit LayerItem (Layer* layer);
    ~LayerItem() override;

    Layer* getLayer() const noexcept { return layer; }

    // Layers that render while hidden have no visibility button.
    void setVisibilityButtonHidden (bool shouldBeHidden);
    bool isVisibilityButtonHidden() const;

private:
    Layer* layer;
    juce::ToggleButton visibleCheckbox;
};
