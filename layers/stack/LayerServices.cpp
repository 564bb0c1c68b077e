#include "LayerServices.h"
#include <atomic>

namespace
{
    std::atomic<LayerServices*> registeredServices { nullptr };
}

LayerServices* getLayerServices()
{
    return registeredServices.load();
}

void setLayerServices (LayerServices* services)
{
    registeredServices.store (services);
}
