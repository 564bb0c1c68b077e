#pragma once

#include "GenImage.h"

// Paper grains: seamless grey tiles used as height maps and as the tooth
// that breaks strokes up. Each spans the full grey range.
namespace gen
{
    struct GrainSpec
    {
        const char* name;
        Plane (*draw) (int size, uint64_t seed);
        // Applied after stretching to the full range: above 1 the grain is
        // mostly dark with sparse light pits. The chalk family's shader lays
        // chalk where the grain is dark, so its papers take a solid stroke
        // and show their tooth as speckle. Below 1 it is mostly light with
        // sparse dark pits: a paper that is multiplied by its grain stays
        // light and shows its tooth as pits.
        float toneExponent = 1.0f;
    };

    constexpr int grainSize = 1024;

    const std::vector<GrainSpec>& getGrainSpecs();
    Plane drawGrain (const GrainSpec& spec);
}
