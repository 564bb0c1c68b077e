/*
 * Holds the one process-wide pointer to the application's services, which callers install, fetch
 * or clear.
 */
#include "LayerServices.h"
#include "foundation/InstalledPointer.h"

namespace
{
    InstalledPointer<LayerServices> registeredServices;
}

LayerServices* getLayerServices()
{
    return registeredServices.get();
}

void setLayerServices (LayerServices* services)
{
    registeredServices.install (services);
}
