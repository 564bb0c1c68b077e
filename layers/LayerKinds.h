#pragma once

// Registers a prototype of every layer kind with the layer registry, in the
// application's order, so that stacks name them by class. Runs once per
// process; later calls do nothing.
void registerLayerKinds();
