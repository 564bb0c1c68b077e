#pragma once

// Passed unchanged through every layer's saveState and loadState.
struct LayerStateOptions
{
    bool snapshot = false;      // undo snapshot: layer dictionaries travel as child sets
    bool previewLoad = false;   // preset thumbnail load
    bool duplicating = false;   // copyFrom
};
