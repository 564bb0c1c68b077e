#pragma once

class Layer;

// Told which layer the layer panel's selection points at (none for no layer).
class LayerControllerListener
{
public:
    virtual ~LayerControllerListener() = default;
    virtual void selectedLayerChanged (Layer* layer) = 0;
};
