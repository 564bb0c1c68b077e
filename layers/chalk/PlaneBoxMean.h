#pragma once

#include <vector>

namespace chalkgrid
{
    // A box mean of radius r over a plane of w x h values, rows then columns,
    // clamped at the edges; the plane is replaced by it.
    void boxMeanOfPlane (std::vector<float>& plane, int w, int h, int r);
}
