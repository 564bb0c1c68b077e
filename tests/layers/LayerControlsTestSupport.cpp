/*
 * Installs the real layer kind controls while the program's globals are initialised.
 */
#include "LayerControlsTestSupport.h"
#include "layerpanel/LayerKindControls.h"

namespace
{
    const bool controlsInstalled = []
    {
        installLayerKindControls();
        return true;
    }();
}
