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
    };

    constexpr int grainSize = 1024;

    const std::vector<GrainSpec>& getGrainSpecs();
    Plane drawGrain (const GrainSpec& spec);
}
