#pragma once

#include "foundation/SxPlacement.h"

namespace lumivale::test
{
    // A placement of the given centre, size and angle with its corners computed.
    inline SxPlacement makePlacement (float cx, float cy, float w, float h, double angle = 0.0)
    {
        SxPlacement p;
        p.center = { cx, cy };
        p.scale = { w, h };
        p.orientation = angle;
        p.updateCorners();
        return p;
    }
}
