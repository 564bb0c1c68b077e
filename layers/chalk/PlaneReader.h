#pragma once

#include <cstddef>
#include <vector>

// Reads a plane of values made smaller than the image it is read over (a
// field made at the working size, read by a full-size picture) at every
// pixel of that image, each column's and row's place in the plane found
// once. Read nearest, each plane pixel shows as a square of the image's
// pixels; blended, the image changes as smoothly as the plane does.
class PlaneReader
{
public:
    // Where an image column (or row) falls in the plane: the plane pixel at
    // or before it, the next one, and how far towards the next (0 to 1).
    struct Tap
    {
        int near = 0, far = 0;
        float weight = 0.0f;
    };

    // The taps of `length` image pixels over a plane of planeLength pixels
    // whose pixel i covers the image's from i / scale to (i + 1) / scale,
    // blended between the plane pixels' centres and held at its ends.
    static std::vector<Tap> blendedTaps (int length, int planeLength, float scale);

    PlaneReader() = default;

    // plane: planeWidth values a row, row after row; it must outlive the reader.
    PlaneReader (const float* plane, int planeWidth, std::vector<Tap> columns, std::vector<Tap> rows);

    // Image position (x, y), within the taps given.
    float at (int x, int y) const noexcept
    {
        const Tap& c = columns[(size_t) x];
        const Tap& r = rows[(size_t) y];
        const float* top = plane + (size_t) r.near * stride;
        const float* bottom = plane + (size_t) r.far * stride;
        const float upper = top[c.near] + (top[c.far] - top[c.near]) * c.weight;
        const float lower = bottom[c.near] + (bottom[c.far] - bottom[c.near]) * c.weight;
        return upper + (lower - upper) * r.weight;
    }

private:
    const float* plane = nullptr;
    size_t stride = 0;
    std::vector<Tap> columns, rows;
};
