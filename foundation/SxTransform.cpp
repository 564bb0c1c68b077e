/*
 * Places a rotated rectangle over a picture and maps points between the picture and the
 * rectangle's unit square. Centre, size and orientation are the inputs; updateCorners derives from
 * them the corners and the inverse-mapping values that the other methods read, so it has to run
 * after every change to an input. Coverage tests and mask warping both go through the private
 * inverseMap, while bounds, handles and region tests work on the corners. Warping refreshes the
 * derived values itself, then visits the pixels of the clipped bounds and samples the source for
 * those inside the unit square.
 */
#include "SxTransform.h"
#include "SxImageAlphaByte.h"
#include "PlacementGeometry.h"
#include "FloatToInt.h"
#include "ParallelRows.h"
#include "RegionSpan.h"
#include <cmath>

namespace
{
    bool isFinite (juce::Point<float> p) noexcept { return std::isfinite (p.x) && std::isfinite (p.y); }
    double dot (double ax, double ay, double bx, double by) noexcept { return ax * bx + ay * by; }
    double cross (double ax, double ay, double bx, double by) noexcept { return ax * by - ay * bx; }
}

bool SxTransform::isEmpty() const noexcept
{
    // A negative size is not empty; only a zero or a non-finite value is.
    return ! isFinite (center) || ! isFinite (scale) || ! std::isfinite (orientation)
            || scale.x == 0.0f || scale.y == 0.0f;
}

void SxTransform::updateCorners()
{
    const double s = std::sin (orientation), c = std::cos (orientation);
    // The rectangle's own axes: u runs along its width and v along its height. With y pointing
    // down, a positive orientation turns it anticlockwise on the screen.
    const double ux = c, uy = -s, vx = s, vy = c;
    const double hw = scale.x / 2.0, hh = scale.y / 2.0;
    const double cx = center.x, cy = center.y;

    corners[0] = { (float) (cx - hw * ux - hh * vx), (float) (cy - hw * uy - hh * vy) };
    corners[1] = { (float) (cx - hw * ux + hh * vx), (float) (cy - hw * uy + hh * vy) };
    corners[2] = { (float) (cx + hw * ux - hh * vx), (float) (cy + hw * uy - hh * vy) };
    corners[3] = { (float) (cx + hw * ux + hh * vx), (float) (cy + hw * uy + hh * vy) };

    origin = corners[0];

    // The edge is measured from the rounded corners rather than taken from the size, so the
    // inverse mapping agrees with the corners as stored. A zero size would divide by zero below,
    // which is why getCoverage and warpAlphaImage test isEmpty before mapping.
    const double edgeX = (double) corners[2].x - corners[0].x, edgeY = (double) corners[2].y - corners[0].y;
    const double length = std::sqrt (edgeX * edgeX + edgeY * edgeY);
    const double ex = edgeX / length, ey = edgeY / length;
    inverseEdgeLength = (float) (1.0 / length);
    edgeDirection = { (float) ex, (float) ey };

    const double ax = (double) corners[1].x - corners[0].x, ay = (double) corners[1].y - corners[0].y;
    const double bx = (double) corners[3].x - corners[0].x, by = (double) corners[3].y - corners[0].y;
    // The part of c0 to c1 that runs along the top edge, and the heights of c1 and c3 above that
    // edge as a ratio. For a rectangle these are 0 and 1 apart from rounding, so all three
    // coefficients come out near 0 and the mapping is plain scaling.
    const double a = dot (ax, ay, ex, ey) / length;
    const double crossA = cross (ex, ey, ax, ay);
    const double crossRatio = cross (ex, ey, bx, by) / crossA;

    projectiveCoefficients[0] = (float) -a;
    projectiveCoefficients[1] = (float) ((dot (bx, by, ex, ey) / length - a * crossRatio - 1.0) / crossRatio);
    projectiveCoefficients[2] = (float) (crossRatio - 1.0);
    inverseEdgeCross = (float) (1.0 / crossA);
}

void SxTransform::fitToSize (juce::Point<float> targetSize, juce::Point<float> sourceSize, int mode)
{
    // Only centre and size change here; the corners stay stale until updateCorners is called.
    fitSizeByMode (center, targetSize, sourceSize, mode);
    fitSizeByMode (scale, targetSize, sourceSize, mode);
}

// Single precision throughout but for the two divisions: coverage tests
// rely on it (one pixel outside an edge of 100 gives exactly -u x 100 = 1).
void SxTransform::inverseMap (juce::Point<float> p, float& u, float& v) const noexcept
{
    // Projects the offset from c0 onto the edge and its perpendicular, each as a fraction of the
    // full length. For a 100 by 50 rectangle at orientation 0, an offset of (25, 10) gives 0.25
    // and 0.2, and with zero coefficients these are u and v.
    const float dx = p.x - origin.x, dy = p.y - origin.y;
    const float along = (dx * edgeDirection.x + dy * edgeDirection.y) * inverseEdgeLength;
    const float perp = (edgeDirection.x * dy - edgeDirection.y * dx) * inverseEdgeCross;
    const float x = along + projectiveCoefficients[0] * perp;
    u = (float) ((double) x / ((double) projectiveCoefficients[1] * perp + 1.0));
    v = (float) ((double) perp / ((double) projectiveCoefficients[2] * x + 1.0));
}

void SxTransform::inverseMapPoint (float& x, float& y) const noexcept
{
    float u, v;
    inverseMap ({ x, y }, u, v);
    x = u;
    y = v;
}

void SxTransform::mapUnitPoint (float& u, float& v) const noexcept
{
    // Goes down the left and right edges by v, then across between them by u, so (0, 0) gives c0
    // and (1, 1) gives c3. The arguments are overwritten only after both have been used.
    const auto left = corners[0] + (corners[1] - corners[0]) * v;
    const auto right = corners[2] + (corners[3] - corners[2]) * v;
    const auto p = left + (right - left) * u;
    u = p.x;
    v = p.y;
}

juce::Point<float> SxTransform::getHandlePosition (int handle) const noexcept
{
    // Stays the result for a handle number outside 0 to 7.
    juce::Point<float> p = center;

    switch (handle)
    {
        case 0: case 1: case 2: case 3: return corners[handle];
        case 4: midpointOf (p, corners[0], corners[2]); break;
        case 5: midpointOf (p, corners[1], corners[3]); break;
        case 6: midpointOf (p, corners[0], corners[1]); break;
        case 7: midpointOf (p, corners[2], corners[3]); break;
        default: break;
    }

    return p;
}

void SxTransform::dragHandle (int handle, juce::Point<float> point, bool modifier, juce::Point<float> minimumSize)
{
    // Corner handles and unknown numbers change nothing.
    if (handle < 4 || handle > 7)
        return;

    const double s = std::sin (orientation), c = std::cos (orientation);
    const double ux = c, uy = -s, vx = s, vy = c;
    const bool vertical = handle == 4 || handle == 5;
    const double half = (vertical ? scale.y : scale.x) / 2.0;

    // The middle of the opposite edge, and the unit axis pointing at the dragged edge.
    const double sign = (handle == 5 || handle == 7) ? 1.0 : -1.0;
    const double axisX = vertical ? vx : ux, axisY = vertical ? vy : uy;
    const double anchorX = center.x - sign * half * axisX, anchorY = center.y - sign * half * axisY;

    const double dx = point.x - anchorX, dy = point.y - anchorY;
    const double minimum = vertical ? minimumSize.y : minimumSize.x;
    const double old = vertical ? scale.y : scale.x;
    // Only movement along the dragged axis counts. With width 100 centred on x = 0, dragging
    // handle 7 to x = 80 measures 130 from the anchor at -50. Dragging past the anchor gives a
    // negative length, which the minimum replaces.
    const double wanted = std::max (sign * dot (dx, dy, axisX, axisY), minimum);
    double size = wanted;

    // In the same example the modifier gives 2 x 130 - 100 = 160, so the edges land on -80 and 80.
    if (modifier)
    {
        // About the centre: both edges move; the result is held at the minimum too.
        size = std::max (2.0 * wanted - old, minimum);
    }
    else
    {
        // The centre moves by half the growth, which keeps the anchor in place: 130 - 100 shifts
        // it by 15, and 15 - 65 is still -50.
        const double shift = (wanted - old) / 2.0;
        center = { (float) (center.x + sign * shift * axisX), (float) (center.y + sign * shift * axisY) };
    }

    (vertical ? scale.y : scale.x) = (float) size;
}

void SxTransform::dragHandle (SxTransform& placement, int handle, juce::Point<float> point, bool symmetric,
                              bool keepCentre, float minimumWidth, float minimumHeight)
{
    placement.dragHandle (handle, point, symmetric || keepCentre, { minimumWidth, minimumHeight });
}

float SxTransform::getCoverage (bool feather, juce::Point<float> point) const noexcept
{
    if (isEmpty())
        return 0.0f;

    float u, v;
    inverseMap (point, u, v);
    const bool inside = u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f;

    if (! feather)
        return inside ? 1.0f : 0.0f;

    // min (1, x) where a NaN gives 1.
    auto capped = [] (float x) { return x < 1.0f ? x : 1.0f; };

    // Distance beyond the nearer edge in pixels, at most 1, since t is a fraction of the size: t =
    // -0.005 on a size of 100 is half a pixel.
    auto outside = [&] (float t, float size)
    {
        if (t < 0.5f)
            return t < 0.0f ? capped (-t * size) : 0.0f;

        return t > 1.0f ? capped ((t - 1.0f) * size) : 0.0f;
    };

    // Both axes multiply, so half a pixel outside on each of them leaves a coverage of 0.25.
    const float product = (1.0f - outside (u, scale.x)) * (1.0f - outside (v, scale.y));

    if (product < 1.0f)
        return product;

    // A product of 1 does not prove the point is inside: a NaN coordinate fails both comparisons
    // in outside and counts as no distance, and this test turns it into 0.
    return inside ? 1.0f : 0.0f;
}

bool SxTransform::containsPoint (juce::Point<float> point) const noexcept
{
    // The feathered form makes a hit of a point half a pixel outside an edge.
    return getCoverage (true, point) != 0.0f;
}

bool SxTransform::intersectsRegion (const ImageRegion& r) const noexcept
{
    for (const auto& corner : corners)
        if (! isFinite (corner))
            return false;

    if (! r.isNoRegion() && ! r.isAllZero())
    {
        for (int i : { 0, 2, 1, 3 })
        {
            const auto& p = corners[i];

            if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom)
                return true;
        }
    }

    // Corners 1 and 2 lie diagonally opposite each other, so the outline runs 0, 1, 3, 2.
    const juce::Line<float> quadEdges[] = { { corners[0], corners[1] }, { corners[1], corners[3] },
                                            { corners[3], corners[2] }, { corners[2], corners[0] } };
    const juce::Line<float> regionEdges[] = { { r.left, r.bottom, r.left, r.top }, { r.left, r.bottom, r.right, r.bottom },
                                              { r.right, r.bottom, r.right, r.top }, { r.right, r.top, r.left, r.top } };
    int crossings = 0;
    bool allAtOrigin = true;

    for (const auto& quadEdge : quadEdges)
    {
        for (const auto& regionEdge : regionEdges)
        {
            juce::Point<float> crossing;

            if (intersectSegments (quadEdge, regionEdge, crossing))
            {
                ++crossings;
                allAtOrigin = allAtOrigin && crossing.x == 0.0f && crossing.y == 0.0f;
            }
        }
    }

    return crossings >= 1 && crossings <= 4 && ! allAtOrigin;
}

void SxTransform::warpAlphaImage (SxImageAlphaByte& destination, const SxImageAlphaByte& source,
                                  const std::optional<ImageRegion>& clip, bool feather, bool bilinear, float opacity)
{
    // The caller may have changed the fields since the last update, and both the bounds and
    // inverseMap depend on the derived values.
    updateCorners();

    if (isEmpty() || ! destination.hasPixels() || ! source.hasPixels())
        return;

    ImageRegion bounds = getTransformBounds (*this);

    // The bounds are truncated and lose one at the right and bottom: a corner at 10.7 gives 9,
    // although pixel 10 is covered. The margin brings such pixels back, and the unit-square test
    // in the loop drops the surplus.
    if (! bounds.isNoRegion() && ! bounds.isAllZero())
        bounds = ImageRegion::of (bounds.left - 2.0f, bounds.top - 2.0f, bounds.right + 2.0f, bounds.bottom + 2.0f);

    clipRegionToBounds (bounds, ImageRegion::of (0, 0, (float) (destination.width - 1), (float) (destination.height - 1)));

    if (clip.has_value())
        clipRegionToBounds (bounds, *clip);

    const auto span = RegionSpan::of (bounds, destination.width, destination.height);

    if (span.isEmpty())
        return;

    // The span's last row and column are inclusive, hence the + 1, while begin and end count from
    // span.y0 with end excluded. Each y writes to its own destination row only.
    parallelForRows (span.y1 - span.y0 + 1, span.getWidth() * 8, [&] (int begin, int end)
    {
        for (int y = span.y0 + begin; y < span.y0 + end; ++y)
        {
            uint8_t* row = destination.getRow (y);

            for (int x = span.x0; x <= span.x1; ++x)
            {
                float u, v;
                inverseMap ({ (float) x, (float) y }, u, v);

                // Written as a negated range test so that NaN coordinates are skipped as well.
                if (! (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                    continue;

                int value;

                if (bilinear)
                {
                    value = sampleAlphaImage (source, 1, u * (float) source.width, v * (float) source.height);
                }
                else
                {
                    // u < 1, but u x width may still round up to the width.
                    const int sx = std::min ((int) (u * (float) source.width), source.width - 1);
                    const int sy = std::min ((int) (v * (float) source.height), source.height - 1);
                    value = source.getRow (sy)[sx];
                }

                if (feather)
                    value = (int) ((float) value * getCoverage (true, { (float) x, (float) y }));

                if (opacity != 1.0f)
                    value = clampToByte ((float) value * opacity);

                // The added part is at most 255 - d, so the sum fits a byte: d = 128 and value =
                // 128 give 128 + 63 = 191.
                const int d = row[x];
                row[x] = (uint8_t) (d + value * (255 - d) / 255);
            }
        }
    });
}

ImageRegion getTransformBounds (const SxTransform& transform) noexcept
{
    if (transform.isEmpty())
        return ImageRegion::none();

    // The start values also limit the result: left and top never exceed 50000, and right and
    // bottom never fall below 0 before the 1 is taken off.
    int left = 50000, top = 50000, right = 0, bottom = 0;

    for (const auto& corner : transform.corners)
    {
        const int x = truncToInt (corner.x), y = truncToInt (corner.y);
        left = std::min (left, x);
        top = std::min (top, y);
        right = std::max (right, x);
        bottom = std::max (bottom, y);
    }

    // Right and bottom name the last pixel, so corners at 0 and 100 give bounds of 0 to 99.
    return ImageRegion::of ((float) left, (float) top, (float) ((int64_t) right - 1), (float) ((int64_t) bottom - 1));
}
