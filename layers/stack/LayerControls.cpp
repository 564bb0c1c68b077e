#include "LayerControls.h"
#include <atomic>

namespace
{
    std::atomic<LayerControlsFactory*> installedFactory { nullptr };
}

LayerControlsFactory* getLayerControlsFactory()
{
    return installedFactory.load();
}

void setLayerControlsFactory (LayerControlsFactory* factory)
{
    installedFactory.store (factory);
}
