#include "layers/chalk/SmallFormField.h"
#include "layers/chalk/PlaneBoxMean.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageRgbaBytes.h"
#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    // Brightness crossed (0..1) by a stroke laid the best way over its
    // reach, above which it is too long for the forms there: a few levels
    // more than the shading a stroke may run across.
    constexpr float crossedLimit = 0.07f;

    // The reach, in strokes, over which the crossing is averaged: a form
    // as small as the stroke tells the strokes about it too, so that the
    // fine marks fill a small face whole, not in spots.
    constexpr float spreadStrokes = 1.5f;

    // A plane pixel for about this share of a stroke: fine enough to tell a
    // third of a stroke, cheap enough at any render size.
    constexpr float planePixelsPerStroke = 12.0f;

    // Where the forms are smallest a stroke's area is laid this many times
    // again in more strokes; the strokes so added across the picture are at
    // most this share of its strokes, which holds the added time to a few
    // percent on a photo of fur or foliage.
    constexpr float mostExtraStrokes = 6.0f;
    constexpr float addedStrokesShare = 0.3f;

    // A gradient's weighting by its own length reads an edge's change, not
    // its sharpness; one this weak (a level or so) is noise.
    constexpr float noiseGradient = 0.004f;
}

SmallFormField::SmallFormField (const chalkgrid::ColourSource& source, float strokeLength)
    : colours (source)
{
    const auto* image = source.image;

    if (image == nullptr || ! image->hasPixels() || ! (strokeLength > 0.0f) || ! (source.k > 0.0f))
        return;

    // The stroke's length in colour-source pixels.
    const float length = strokeLength * source.k;
    cell = std::max (1, (int) std::lround (length / planePixelsPerStroke));
    planeWidth = std::max (1, image->width / cell);
    planeHeight = std::max (1, image->height / cell);

    const int pw = planeWidth, ph = planeHeight;
    const size_t n = (size_t) pw * (size_t) ph;
    std::vector<float> luma (n);

    parallelForRows (ph, (int64_t) pw * cell * cell, [&] (int begin, int end)
    {
        for (int v = begin; v < end; ++v)
            for (int u = 0; u < pw; ++u)
            {
                float sum = 0.0f;

                for (int dy = 0; dy < cell; ++dy)
                    for (int dx = 0; dx < cell; ++dx)
                        sum += chalkgrid::brightnessOf (image->getPixel (u * cell + dx, v * cell + dy));

                luma[(size_t) v * (size_t) pw + (size_t) u] = sum / (float) (cell * cell);
            }
    });

    // A pixel's own noise is no form.
    chalkgrid::boxMeanOfPlane (luma, pw, ph, 1);

    // The tensor's parts, each gradient weighted by its own length: a mean
    // over an area is then the change crossed per pixel, each way.
    std::vector<float> xx (n), xy (n), yy (n);

    parallelForRows (ph, (int64_t) pw * 8, [&] (int begin, int end)
    {
        for (int v = begin; v < end; ++v)
            for (int u = 0; u < pw; ++u)
            {
                const auto at = [&] (int x, int y) { return luma[(size_t) std::clamp (y, 0, ph - 1) * (size_t) pw
                                                                 + (size_t) std::clamp (x, 0, pw - 1)]; };
                const float gx = 0.5f * (at (u + 1, v) - at (u - 1, v)), gy = 0.5f * (at (u, v + 1) - at (u, v - 1));
                const float g = std::sqrt (gx * gx + gy * gy);
                const float w = g > noiseGradient ? 1.0f / g : 0.0f;
                const size_t i = (size_t) v * (size_t) pw + (size_t) u;
                xx[i] = gx * gx * w;
                xy[i] = gx * gy * w;
                yy[i] = gy * gy * w;
            }
    });

    fit.assign (n, 1.0f);
    angle.assign (n, 0.0f);
    const float planeLength = length / (float) cell;
    const int r = std::max (1, (int) std::lround (0.5f * planeLength));
    chalkgrid::boxMeanOfPlane (xx, pw, ph, r);
    chalkgrid::boxMeanOfPlane (xy, pw, ph, r);
    chalkgrid::boxMeanOfPlane (yy, pw, ph, r);

    std::vector<float> crossed (n);

    for (size_t i = 0; i < n; ++i)
    {
        const float half = 0.5f * (xx[i] + yy[i]), diff = 0.5f * (xx[i] - yy[i]);
        const float least = half - std::sqrt (diff * diff + xy[i] * xy[i]);
        // |g . n| averages 4 / pi of (g . n)^2 / |g| over directions.
        crossed[i] = 1.27f * planeLength * std::max (least, 0.0f);
        // The direction of most change: strokes run a quarter turn from it.
        angle[i] = 0.5f * std::atan2 (2.0f * xy[i], xx[i] - yy[i]);
    }

    chalkgrid::boxMeanOfPlane (crossed, pw, ph, std::max (1, (int) std::lround (spreadStrokes * planeLength)));

    // Strokes added per stroke laid, at one extra stroke: a stroke shortened
    // to fit is laid as strokes of its share of the area (widthShare).
    double added = 0.0;

    for (size_t i = 0; i < n; ++i)
    {
        // As long as crosses the limit, as the forms go on.
        fit[i] = std::clamp (crossedLimit / std::max (crossed[i], 1.0e-6f), shortest, 1.0f);
        anySmall = anySmall || fit[i] < 1.0f;
        added += (double) (smallness (fit[i]) / (fit[i] * widthShare (fit[i])));
    }

    added /= (double) n;
    extra = added > 0.0 ? std::min (mostExtraStrokes, (float) (addedStrokesShare / added)) : mostExtraStrokes;
}

size_t SmallFormField::indexOf (int x, int y) const noexcept
{
    int cx, cy;
    colours.clampedPosition (x, y, cx, cy);
    const int u = std::min (cx / cell, planeWidth - 1), v = std::min (cy / cell, planeHeight - 1);
    return (size_t) v * (size_t) planeWidth + (size_t) u;
}

float SmallFormField::fitAt (int x, int y) const noexcept
{
    return fit.empty() ? 1.0f : fit[indexOf (x, y)];
}

SmallFormField::Reader SmallFormField::readerFor (int width, int height) const
{
    // Without a field every pixel fits a whole stroke.
    static const float wholeStroke = 1.0f;

    Reader reader;
    std::vector<PlaneReader::Tap> columns ((size_t) std::max (0, width)), rows ((size_t) std::max (0, height));

    if (fit.empty())
    {
        reader.fits = PlaneReader (&wholeStroke, 1, std::move (columns), std::move (rows));
        return reader;
    }

    if (colours.k < 1.0f)
    {
        // A plane pixel covers cell colour-source pixels, each 1 / k stroke-image pixels.
        const float scale = colours.k / (float) cell;
        reader.fits = PlaneReader (fit.data(), planeWidth, PlaneReader::blendedTaps (width, planeWidth, scale),
                                   PlaneReader::blendedTaps (height, planeHeight, scale));
        return reader;
    }

    // A pixel's cell is its row's cell plus its column's, as fitAt finds it.
    for (int x = 0; x < width; ++x)
        columns[(size_t) x].near = columns[(size_t) x].far = (int) indexOf (x, 0);

    for (int y = 0; y < height; ++y)
        rows[(size_t) y].near = rows[(size_t) y].far = (int) (indexOf (0, y) / (size_t) planeWidth);

    reader.fits = PlaneReader (fit.data(), planeWidth, std::move (columns), std::move (rows));
    return reader;
}

float SmallFormField::angleAt (int x, int y) const noexcept
{
    return angle.empty() ? 0.0f : angle[indexOf (x, y)];
}
