#pragma once

class Layer;
class SxPopoverComboBox;

// What the layer panel asks of the main component: making layers of a chosen
// style, showing the controls of the selected layer, filling and acting on
// the add-layer pop-up, and saving the selected layers as a layer preset.
// Every operation does nothing by default.
class LayerControllerDelegate
{
public:
    virtual ~LayerControllerDelegate() = default;

    virtual int getLayerControllerOption()                                { return 0; }
    virtual Layer* createLayerFromPrototype (Layer* prototype, int index) { return nullptr; }
    virtual void layerSelectionChanged (Layer* layer)                     {}
    virtual void fillAddLayerPopover (SxPopoverComboBox* popover)         {}
    virtual void addChosenLayer (SxPopoverComboBox* popover, int index)   {}
    virtual void saveLayerPreset()                                        {}
};
