#pragma once

#include "layers/chalk/ChalkEffectGrid.h"
#include <vector>

// Where hatching runs: an artist hatches each area in strokes parallel to one
// another that follow the form there and change direction from one area to
// the next, and falls back on a chosen direction where the photo shows no
// form (a flat sky, a wall). The field holds, at the resolution of the
// stroke-direction map, the map's directions averaged over an area about the
// size of a patch of hatching, each weighted by how much the colour source's
// brightness changes under it (where the photo is flat the map only wanders);
// where that fine structure is weak, the broad form's (the patch-averaged
// brightness turning from patch to patch, as over a cheek), so that the
// strokes wrap around it; leaning towards the chosen direction the less of
// either the patch shows (where the photo is flat, neighbouring patches turn a little either
// way about it); its angles are then held to fifteen-degree steps, so each
// patch's strokes lie exactly parallel.
class HatchDirections
{
public:
    // directions: the stroke-direction map and its ratios (no map gives the
    // chosen direction everywhere); colours: the colour source the strokes
    // sample; width and height: the stroke image's; patchRadius: in stroke
    // image pixels; chosen: the direction (radians) for areas without form,
    // about which their patches turn by a step or two, as the seed has it.
    HatchDirections (const chalkgrid::DirectionMap& directions, const chalkgrid::ColourSource& colours,
                     float width, float height, float patchRadius, float chosen, int seed);

    // The direction (radians) at a stroke-image position; strokes turn by it
    // plus a quarter turn, as they turn by the map's.
    float angleAt (int x, int y) const noexcept;

private:
    float chosen;
    int mapWidth = 0, mapHeight = 0;
    float mx = 1.0f, my = 1.0f;
    std::vector<float> angles;
};
