#pragma once

#include "RegionSpan.h"
#include <juce_graphics/juce_graphics.h>
#include <optional>

// The steps both images' region resamplers take before their own sampling:
// nothing without pixels, a plain copy when the regions are of one size,
// nothing outside the target, and the automatic mode (4) made area average
// (3) when shrinking or bilinear (1) when enlarging. Gives the target span
// still to fill, or nothing when the work is done.
template <typename Block>
std::optional<RegionSpan> openResample (const Block& target, const Block& source, const ImageRegion& s, const ImageRegion& d,
                                        int& mode,
                                        void (*copyRegion) (const Block&, const Block&, const ImageRegion&, juce::Point<float>))
{
    if (target.pixels == nullptr || source.pixels == nullptr)
        return std::nullopt;

    if (truncToInt (s.right - s.left) == truncToInt (d.right - d.left)
         && truncToInt (s.bottom - s.top) == truncToInt (d.bottom - d.top))
    {
        copyRegion (target, source, s, { d.left, d.top });
        return std::nullopt;
    }

    const auto span = RegionSpan::of (d, target.width, target.height);

    if (span.isEmpty())
        return std::nullopt;

    if (mode == 4)
        mode = d.right - d.left <= s.right - s.left ? 3 : 1;

    return span;
}
