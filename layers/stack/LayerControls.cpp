/*
 * Keeps one process-wide factory pointer behind a getter and setter, so layer code needs no link
 * to the widget library.
 */
#include "LayerControls.h"
#include "foundation/InstalledPointer.h"

namespace
{
    InstalledPointer<LayerControlsFactory> installedFactory;
}

LayerControlsFactory* getLayerControlsFactory()
{
    return installedFactory.get();
}

void setLayerControlsFactory (LayerControlsFactory* factory)
{
    installedFactory.install (factory);
}
