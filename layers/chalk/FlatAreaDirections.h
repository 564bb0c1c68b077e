#pragma once

#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/PlaneReader.h"
#include <vector>

// Where a chalk stick's fill strokes run, and where it rubs its colour in.
// Where the photo has form the strokes follow the stroke-direction map as
// they are. Where it is flat (a plain sky) the map only drifts with faint
// noise and slow shading, and strokes along it curl into swirls with the
// board dark between them like commas; a hand lays such an area with even
// strokes in one direction, turned a little from patch to patch, and rubs
// the chalk into the tooth so that the board shows as speckle, not as gaps.
// The field holds, at the map's resolution, how flat the colour source is
// over an area about a stroke long (0 where it has form, 1 where flat).
class FlatAreaDirections
{
public:
    // directions: the stroke-direction map and its ratios; colours: the
    // colour source the strokes sample; width and height: the stroke
    // image's; patchRadius: in stroke-image pixels; chosen: the direction
    // (radians, as the map's) for flat areas; seed: the strokes' seed.
    FlatAreaDirections (const chalkgrid::DirectionMap& directions, const chalkgrid::ColourSource& colours,
                        float width, float height, float patchRadius, float chosen, int seed);

    // The map's direction where the photo has form, the chosen one (turned
    // a little by area) where it is flat, blended between.
    float angleAt (int x, int y) const noexcept;

    // 0 where the photo has form .. 1 where it is flat.
    float flatnessAt (int x, int y) const noexcept;

    // flatnessAt at every pixel of a stroke image of width x height, each
    // row's and column's place in the map found once. Blended between the
    // map's pixels when asked (a picture larger than the map, whose pixels
    // read as flatnessAt reads them showed as squares).
    PlaneReader flatnessReader (int width, int height, bool blended) const;

    bool isEmpty() const noexcept { return flatness.empty(); }

private:
    chalkgrid::DirectionMap map;
    float width = 0.0f, height = 0.0f;
    int mapWidth = 0, mapHeight = 0;
    std::vector<float> flatness, calmCos, calmSin;

    size_t indexOf (int x, int y) const noexcept;
};
