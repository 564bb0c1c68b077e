#include "LayerItem.h"

LayerItem::LayerItem (Layer* layerToShow)
    : layer (layerToShow)
{
    visibleCheckbox.setName ("layerVisibleCheckbox");
    visibleCheckbox.setComponentID ("layerVisibleCheckbox");
    addAndMakeVisible (visibleCheckbox);
}

LayerItem::~LayerItem() = default;

void LayerItem::setVisibilityButtonHidden (bool shouldBeHidden)
{
    visibleCheckbox.setVisible (! shouldBeHidden);
}

bool LayerItem::isVisibilityButtonHidden() const
{
    return ! visibleCheckbox.isVisible();
}
