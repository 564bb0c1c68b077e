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
    // fill strokes. Others, and strokes without a colour source, are left as
    // they are. Returns whether it ran across such an edge.
    bool layAlongSmallForms (Sprite& sprite, const Settings& settings, int x, int y);

    // The most pieces a stroke is split into.
    constexpr int maxPieces = 3;

    // With the settings' fitsFeatures: a stroke centred at (x, y) whose
    // brightness still changes by a few steps along its length (a small
    // form lies under a stroke longer than it: an eye, a nostril, the
    // corner of a mouth in a small face) is laid as two or three pieces of
    // its line instead, each as long as the form allows, centred on its own
    // part and coloured where it lies (with the stroke's own shift off its
    // source colour): a long stroke took one colour across the form and
    // crossed it out. Returns how many pieces were written (0: the stroke
    // stays whole).
    int splitAcrossSmallForms (const Sprite& sprite, const Settings& settings, int x, int y,
                               Sprite (&pieces)[maxPieces]);

    // The most strokes one stroke is laid as where the forms are small.
    constexpr int maxSmallStrokes = 24;

    // With the settings' smallForms: a stroke centred at (x, y) longer than
    // the forms there allow (SmallFormField::fitAt) is laid as a few strokes
    // that length, finer, spread over the place it covered and each turned
    // the way that crosses the forms least where it lies (plus extraTurn,
    // the stroke's own turn off its field: a crossing layer keeps crossing),
    // each coloured where it lies with the stroke's own shift off its source
    // colour. More is laid the smaller the forms, in finer marks. Returns
    // how many were written (0: the stroke stays as it is).
    int layInSmallStrokes (const Sprite& sprite, const Settings& settings, int x, int y, double extraTurn,
                           Sprite (&strokes)[maxSmallStrokes]);
}
