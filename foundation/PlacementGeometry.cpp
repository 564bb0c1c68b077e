/*
 * Computes with points, regions and segments, and draws one raster preview from them. The helpers
 * share no state and write their results through references or pointers. drawPlacedSilhouette cuts
 * the box of the placement down with clipRegionToBounds, then maps each preview pixel in it back
 * to the source, so no target pixel is missed between samples.
 */
#include "PlacementGeometry.h"
#include "FloatToInt.h"
#include "SxImageAlphaByte.h"
#include "SxImageRgbaBytes.h"
#include "SxTransform.h"
#include <cmath>

ImageRegion& clipRegionToBounds (ImageRegion& region, const ImageRegion& bounds) noexcept
{
    if (region.isNoRegion() || region.isAllZero())
    {
        region = bounds;
        return region;
    }

    // Both edges are held within the bounds, so a region outside them collapses onto the nearer
    // edge instead of turning inside out: 120 to 150 against 0 to 99 becomes 99 to 99.
    region.left   = std::min (std::max (region.left,   bounds.left), bounds.right);
    region.right  = std::max (std::min (region.right,  bounds.right), bounds.left);
    region.top    = std::min (std::max (region.top,    bounds.top), bounds.bottom);
    region.bottom = std::max (std::min (region.bottom, bounds.bottom), bounds.top);
    return region;
}

float distanceBetween (juce::Point<float> a, juce::Point<float> b) noexcept
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt (dx * dx + dy * dy);
}

void midpointOf (juce::Point<float>& out, juce::Point<float> a, juce::Point<float> b) noexcept
{
    out = { (a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f };
}

void fitSizeByMode (juce::Point<float>& p, juce::Point<float> target, juce::Point<float> source, int mode) noexcept
{
    // A zero source side would turn the pair into infinities.
    if (source.x == 0.0f || source.y == 0.0f)
        return;

    // A source of 200 x 100 and a target of 100 x 100 give 0.5 and 1: fill scales both sides by 1,
    // fit by 0.5.
    const float rx = target.x / source.x;
    const float ry = target.y / source.y;

    switch (mode)
    {
        case 1: p.x *= rx; p.y *= ry; break;
        case 2: { const float f = std::max (rx, ry); p.x *= f; p.y *= f; break; }
        case 3: { const float f = std::min (rx, ry); p.x *= f; p.y *= f; break; }
        case 4:
        {
            // The added margin makes this mode one for positions, not sizes. In the same example
            // the source corner (200, 100) lands on (100, 75), as 25 rows stay free above the
            // picture.
            const float f = std::min (rx, ry);
            p.x = p.x * f + (target.x - source.x * f) / 2.0f;
            p.y = p.y * f + (target.y - source.y * f) / 2.0f;
            break;
        }
        default: break;
    }
}

void normalizeVec3 (float* v) noexcept
{
    const float length = std::sqrt (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);

    if (length == 0.0f)
        return;

    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

bool intersectSegments (juce::Line<float> s1, juce::Line<float> s2, juce::Point<float>& crossing) noexcept
{
    // Products of three coordinates overflow 64 bits for far points: 128-bit sums.
    using Wide = __int128;
    const Wide x1 = truncToInt64 (s1.getStartX()), y1 = truncToInt64 (s1.getStartY());
    const Wide x2 = truncToInt64 (s1.getEndX()),   y2 = truncToInt64 (s1.getEndY());
    const Wide x3 = truncToInt64 (s2.getStartX()), y3 = truncToInt64 (s2.getStartY());
    const Wide x4 = truncToInt64 (s2.getEndX()),   y4 = truncToInt64 (s2.getEndY());

    // A product of 0 means the point lies on the line. It counts as neither side, so segments that
    // only touch still meet.
    auto sameSide = [] (Wide p, Wide q) { return p != 0 && q != 0 && ((p < 0) == (q < 0)); };

    // a1 * x + b1 * y + c1 is 0 on the line through the first segment, and its sign tells the
    // side. If both ends of the other segment share a sign, they cannot cross.
    const Wide a1 = y2 - y1, b1 = x1 - x2, c1 = x2 * y1 - x1 * y2;

    if (sameSide (a1 * x3 + b1 * y3 + c1, a1 * x4 + b1 * y4 + c1))
        return false;

    const Wide a2 = y4 - y3, b2 = x3 - x4, c2 = x4 * y3 - x3 * y4;

    if (sameSide (a2 * x1 + b2 * y1 + c2, a2 * x2 + b2 * y2 + c2))
        return false;

    const Wide denom = a1 * b2 - a2 * b1;

    if (denom == 0)
        return false;

    // Half the divisor, added away from zero, turns the truncating division into rounding. For
    // (0,0)-(5,5) and (0,5)-(5,0), denom is -50 and numX is -125: -150 / -50 puts 2.5 at 3.
    const Wide offset = (denom < 0 ? -denom : denom) / 2;
    const Wide numX = b1 * c2 - b2 * c1;
    const Wide numY = a2 * c1 - a1 * c2;
    crossing.x = (float) (double) ((numX < 0 ? numX - offset : numX + offset) / denom);
    crossing.y = (float) (double) ((numY < 0 ? numY - offset : numY + offset) / denom);
    return true;
}

void smoothPolyline (juce::Point<float>* points, int count, float factor) noexcept
{
    // The first and last points stay fixed, and fewer than three points are left alone. With a
    // factor of 0.5, the values 0, 8, 0, 8 become 0, 4, 3, 8: the third uses the 4 just written.
    for (int i = 1; i < count - 1; ++i)
    {
        const auto mean = (points[i - 1] + points[i + 1]) / 2.0f;
        points[i] = points[i] * (1.0f - factor) + mean * factor;
    }
}

void smoothPolyline (std::vector<juce::Point<float>>& points, float factor) noexcept
{
    smoothPolyline (points.data(), (int) points.size(), factor);
}

void smoothPolyline (juce::Array<juce::Point<float>>& points, float factor) noexcept
{
    smoothPolyline (points.getRawDataPointer(), points.size(), factor);
}

void drawPlacedSilhouette (SxImageRgbaBytes& preview, const SxTransform& placement, float factor,
                           const SxImageAlphaByte& source, int maxAlpha)
{
    // Clearing comes before the checks, so a source without pixels still wipes the previous
    // silhouette.
    preview.clear();

    if (! preview.hasPixels() || ! source.hasPixels())
        return;

    SxTransform scaled (placement);
    scaled.center = scaled.center * factor;
    scaled.scale = scaled.scale * factor;
    scaled.updateCorners();

    auto bounds = getTransformBounds (scaled);
    // The last valid index is the limit, not the width, because both loops include their end.
    clipRegionToBounds (bounds, ImageRegion::of (0.0f, 0.0f, (float) preview.width - 1.0f, (float) preview.height - 1.0f));

    for (int y = (int) bounds.top; y <= (int) bounds.bottom; ++y)
    {
        for (int x = (int) bounds.left; x <= (int) bounds.right; ++x)
        {
            float u = (float) x, v = (float) y;
            scaled.inverseMapPoint (u, v);

            // The box also covers pixels beside a rotated placement, and these are skipped here.
            // Written as a negation, the test turns away NaN as well, which must not reach the
            // casts to int.
            if (! (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                continue;

            const int sx = juce::jlimit (0, source.width - 1, (int) (u * (float) source.width));
            const int sy = juce::jlimit (0, source.height - 1, (int) (v * (float) source.height));
            const int m = source.getRow (sy)[sx];
            // Adding 127 rounds to the nearest value: 130 x 100 gives 13127 / 255 = 51, where
            // plain division would give 50.
            preview.setPixel (packed::make ((uint8_t) ((m * maxAlpha + 127) / 255), 0, 0, 0), x, y);
        }
    }
}
