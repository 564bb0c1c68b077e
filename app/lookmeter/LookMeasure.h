#pragma once

#include <cstddef>
#include <vector>

// How a render looks where the photo is flat (a plain sky or wall): the
// measures that tell a medium from a machine's rain of parallel dashes.
namespace lookmeter
{
    // Grey levels 0..255, rows top to bottom.
    struct GreyPlane
    {
        int width = 0, height = 0;
        std::vector<float> v;

        GreyPlane() = default;
        GreyPlane (int w, int h) : width (w), height (h), v ((std::size_t) w * (std::size_t) h, 0.0f) {}
        float& at (int x, int y) { return v[(std::size_t) y * (std::size_t) width + (std::size_t) x]; }
        float at (int x, int y) const { return v[(std::size_t) y * (std::size_t) width + (std::size_t) x]; }
    };

    struct Window { int x = 0, y = 0, size = 0; };

    struct LookNumbers
    {
        float dashPercent = 0;      // pixels at least 40 levels lighter than their neighbourhood
        float textureStrength = 0;  // standard deviation of the detail (pixel minus neighbourhood)
        float alignment = 0;        // 0 marks at every angle .. 1 all at one angle
    };

    // Mean of the square of side 2 radius + 1 around every pixel (clamped at the borders).
    GreyPlane boxMean (const GreyPlane& plane, int radius);

    // The window of the given side where the photo holds the least detail,
    // searched on a grid of `step` pixels, among the windows dark enough on
    // average (at most `brightest`) for a gap of paper to show as a dash.
    // The photo must have the render's size.
    Window findFlattestWindow (const GreyPlane& photo, int size, int step, float brightest = 160.0f);

    LookNumbers measureWindow (const GreyPlane& render, Window window);

    // The share of the picture, in per cent, of dark specks: pixels at least
    // `levels` under the median of the square of side 2 radius + 1 about them
    // (clamped at the borders). A medium's gaps show its paper; pepper darker
    // than both stroke and paper is a machine's.
    float darkSpeckPercent (const GreyPlane& render, int radius = 7, float levels = 30.0f);
}
