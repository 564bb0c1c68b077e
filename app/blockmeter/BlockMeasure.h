#pragma once

#include <cstddef>
#include <vector>

// How much a picture drawn larger than its working size shows the working
// image's pixels as squares: a field read at the working size without
// blending steps at every working pixel's edge and nowhere in between.
namespace blockmeter
{
    // The working size the drawing layers fit a photo of width x height to,
    // its longer side `longer` pixels (their bounds are longer - 1 square).
    void workingSizeOf (int width, int height, int longer, int& workingWidth, int& workingHeight) noexcept;

    struct BlockWindow
    {
        int x = 0, y = 0;
        // Mean absolute difference of neighbouring pixels across the working
        // pixels' edges, and between the other neighbours; their ratio.
        double across = 0.0, elsewhere = 0.0, ratio = 0.0;
    };

    // grey: width x height levels 0..255, rows top to bottom. Neighbours at
    // columns x - 1 and x lie across an edge where the working column under
    // them changes (truncating x times workingWidth / width, as the layers
    // read a smaller field), rows likewise. Windows of windowWidth x
    // windowHeight are placed every `step` pixels; among those whose mean
    // difference away from the edges is at least leastTexture levels (a
    // blank sheet tells nothing), the one of the highest ratio. A window of
    // the whole picture where none qualifies, ratio 0.
    BlockWindow worstWindow (const std::vector<float>& grey, int width, int height, int workingWidth, int workingHeight,
                             int windowWidth, int windowHeight, int step, double leastTexture);
}
