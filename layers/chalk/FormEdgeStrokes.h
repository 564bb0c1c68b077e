#pragma once

#include "layers/chalk/ChalkEffectGrid.h"

// Hatch strokes where they meet a small form. Hatching laid straight across
// an eye, a nostril or the corner of a mouth stamps crossed marks over it;
// a hand turns its strokes there to follow the form's edges.
namespace chalkgrid
{
    // How much the brightness of the settings' colours changes along a
    // stroke centred at (x, y), turned by rotation, over the given share of
    // its length (five samples from end to end).
    float changeAlong (const Settings& settings, int x, int y, float rotation, float length, float share) noexcept;

    // With the settings' fitsFeatures: a stroke whose brightness changes by
    // a few steps along its length (it runs across the edge of a form smaller
    // than itself) lies along the edge instead, as the direction map turns
    // fill strokes. Others, and strokes without a colour source, are left as they are.
    void layAlongSmallForms (Sprite& sprite, const Settings& settings, int x, int y);
}
