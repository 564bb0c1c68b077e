#pragma once

// Installs the controls of every layer kind and the layer panel's row as the
// widgets of each layer (Layer::getLayerControls, Layer::createLayerItem).
// The application does it once at start-up; headless programs never do.
void installLayerKindControls();
