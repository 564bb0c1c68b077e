#pragma once

#include "SxImageAlphaByte.h"
#include <juce_graphics/juce_graphics.h>

class SxImageRgbaBytes;

// Brush tips in 8-bit coverage masks. A tip (0 = no paint, 255 = full paint)
// is placed with its top-left corner at trunc (point - tip size / 2); only tip
// pixels landing inside the mask are touched.

// Adds the tip: each covered byte G becomes G + trunc (s x (255 - G) / 255) with
// s = trunc (tip / 255 x strength), so repeated stamps approach 255 and a stamp
// never lowers a byte.
void stampBrushTip (SxImageAlphaByte& coverage, juce::Point<float> point, int strength, const SxImageAlphaByte& tip);

// Removes the tip: each covered byte becomes G - tip x amount, limited to 0..255.
void eraseBrushTip (SxImageAlphaByte& coverage, juce::Point<float> point, const SxImageAlphaByte& tip, float amount);

// The canvas tools' form: the tip is first scaled by a limit mask read at the
// same coordinates as the coverage (rounded division by 255; bytes outside the
// limit mask allow nothing; no mask allows everything), then erased with the strength.
void eraseBrushTip (SxImageAlphaByte& coverage, const SxImageAlphaByte* limitMask, juce::Point<float> point,
                    const SxImageAlphaByte& tip, float strength);

// The same for any brush that hands out its tip at a scale factor
// (getScaledTip (1.0f), as a pointer or a reference).
namespace brushtip
{
    inline const SxImageAlphaByte* of (const SxImageAlphaByte* tip) noexcept { return tip; }
    inline const SxImageAlphaByte* of (const SxImageAlphaByte& tip) noexcept { return &tip; }
}

template <class Brush>
void stampBrush (SxImageAlphaByte& coverage, juce::Point<float> point, int strength, Brush& brush)
{
    if (const auto* tip = brushtip::of (brush.getScaledTip (1.0f)))
        stampBrushTip (coverage, point, strength, *tip);
}

template <class Brush>
void eraseBrush (SxImageAlphaByte& coverage, juce::Point<float> point, Brush& brush, float amount)
{
    if (const auto* tip = brushtip::of (brush.getScaledTip (1.0f)))
        eraseBrushTip (coverage, point, *tip, amount);
}

template <class Brush>
void eraseBrush (SxImageAlphaByte& coverage, const SxImageAlphaByte* limitMask, juce::Point<float> point,
                 Brush& brush, float strength)
{
    if (const auto* tip = brushtip::of (brush.getScaledTip (1.0f)))
        eraseBrushTip (coverage, limitMask, point, *tip, strength);
}

// target = source with its alpha cut by a tiled paper grain scaled by `scale`:
// grain bytes below the threshold 255 - strength x 255 remove the alpha, the
// rest keep a part of it that ramps up to all of it at 255 (soft) or all of it
// (not soft). Source and target may be the same image.
void applyPaperTexture (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxImageAlphaByte& paper,
                        bool soft, float scale, float strength);
