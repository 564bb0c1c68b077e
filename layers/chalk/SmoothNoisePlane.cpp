#include "layers/chalk/SmoothNoisePlane.h"
#include "foundation/ParallelRows.h"
#include "layers/chalk/LatticeNoise.h"
#include "layers/chalk/PlaneBoxMean.h"
#include <algorithm>
#include <cmath>

namespace
{
    constexpr int passes = 3;

    // How much of its spread a field of unrelated values keeps through the
    // blurs, along one axis: the root of the summed squares of the blur's weights.
    double keptSpreadAlongAxis (int radius)
    {
        const int taps = 2 * radius + 1;
        std::vector<double> weights { 1.0 };

        for (int pass = 0; pass < passes; ++pass)
        {
            std::vector<double> next (weights.size() + (size_t) taps - 1, 0.0);

            for (size_t i = 0; i < weights.size(); ++i)
                for (int k = 0; k < taps; ++k)
                    next[i + (size_t) k] += weights[i] / (double) taps;

            weights.swap (next);
        }

        double squares = 0.0;

        for (const double w : weights)
            squares += w * w;

        return std::sqrt (squares);
    }
}

namespace chalkgrid
{
    std::vector<float> smoothNoisePlane (uint32_t salt, int w, int h, int radius)
    {
        if (w <= 0 || h <= 0)
            return {};

        radius = std::max (radius, 0);
        std::vector<float> plane ((size_t) w * (size_t) h);

        parallelForRows (h, (int64_t) w * 4, [&] (int begin, int end)
        {
            for (int v = begin; v < end; ++v)
                for (int u = 0; u < w; ++u)
                    plane[(size_t) v * (size_t) w + (size_t) u]
                        = hashedUnit (salt ^ (uint32_t) u * 0x85ebca6bu ^ (uint32_t) v * 0xc2b2ae35u) - 0.5f;
        });

        for (int pass = 0; pass < passes; ++pass)
            boxMeanOfPlane (plane, w, h, radius);

        // Back to the spread of values drawn from -1..1: twice that of -0.5..0.5.
        const double kept = keptSpreadAlongAxis (radius);
        const float gain = (float) (2.0 / (kept * kept));

        for (auto& value : plane)
            value = std::clamp (value * gain, -1.0f, 1.0f);

        return plane;
    }
}
