#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

class SxImageAlphaByte;

// A paper grain laid edge to edge repeats at the side of its tile, which on a
// large picture reads as a pattern printed over and over. A widened grain is
// a larger tile of cellsAcross x cellsAcross shifted copies of the tile. Each
// copy's shift is picked among random ones for how well it meets the copies
// already placed (so a woven grain's threads run on across the border) and
// kept apart from their shifts (so no two copies show the same part at
// once); the copies are cross-faded over a band at their borders in a way
// that keeps the grain's histogram: the grey levels are turned into normal
// scores, mixed with weights whose squares sum to one, and turned back. The
// result repeats without a seam at cellsAcross times the tile's side.
// A new image owned by the caller, or null without memory; a tile too small
// to cross-fade is copied as it is. The same tile and seed give the same grain.
SxImageAlphaByte* widenGrain (const SxImageAlphaByte& tile, int cellsAcross, uint64_t seed);

// The grain entry of that name in the pack's category "Canvas", widened to
// two tiles each way (a woven one's threads then made to wander); made once
// and kept until the process ends, like the pack's grey cache (borrowed: copy
// it before changing it). Null when the entry cannot be read.
SxImageAlphaByte* loadPaperGrainCached (const juce::String& grainName);

// A grain to lay at `scale` picture pixels per grain pixel over a picture
// whose longer side is `span`, and the scale to lay it at. Laid that small the
// two-tile grain would repeat within the picture (and its pits would alias):
// the tile is then averaged down by halves until the scale is half a pixel or
// more, and widened into as many copies as span the picture (up to a grain of
// 4096 pixels a side). A grain already laid at half a pixel or more, or one
// that spans the picture, is loadPaperGrainCached's, at the same scale.
// Borrowed and kept like it; null grain when the entry cannot be read.
struct ScaledPaperGrain
{
    const SxImageAlphaByte* grain = nullptr;
    float scale = 1.0f;
    bool fitted = false;   // made for the scale (else the scale is the one asked for)
};

ScaledPaperGrain loadPaperGrainForScale (const juce::String& grainName, float scale, int span);
