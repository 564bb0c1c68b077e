#include "layers/chalk/FlatAreaDirections.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageRgbaBytes.h"
#include "layers/chalk/PlaneBoxMean.h"
#include "layers/chalk/SmoothNoisePlane.h"
#include <algorithm>
#include <cmath>
#include <utility>

namespace flatfield
{
    // The brightness change (squared levels per stroke-image pixel, averaged
    // over a patch) at which an area counts as half flat: below about half a
    // level a pixel, shading a hand does not draw as form.
    constexpr float halfFlat = 0.6f;

    // A pixel's change counts at most this much (squared levels per pixel):
    // a thin wire across a sky is one line, not form around it, while an
    // area full of edges still counts as form.
    constexpr float edgeCap = 4.0f;

    // The largest turn of a flat patch from the chosen direction (radians).
    constexpr float patchTurn = 0.2f;

    float smoothStep (float from, float to, float v) noexcept
    {
        const float t = std::clamp ((v - from) / (to - from), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    }
}

FlatAreaDirections::FlatAreaDirections (const chalkgrid::DirectionMap& directions, const chalkgrid::ColourSource& colours,
                                        float w, float h, float patchRadius, float chosen, int seed)
    : map (directions), width (w), height (h)
{
    const auto* image = directions.image;

    if (image == nullptr || ! image->hasPixels() || colours.image == nullptr || ! colours.image->hasPixels())
        return;

    mapWidth = image->width;
    mapHeight = image->height;

    const int mw = mapWidth, mh = mapHeight;
    const size_t n = (size_t) mw * (size_t) mh;
    const float mx = std::max (directions.mx, 1.0e-6f), my = std::max (directions.my, 1.0e-6f);
    std::vector<float> luma (n), energy (n);

    parallelForRows (mh, (int64_t) mw * 4, [&] (int begin, int end)
    {
        for (int v = begin; v < end; ++v)
            for (int u = 0; u < mw; ++u)
            {
                const auto c = colours.colourAt ((int) ((float) u / mx), (int) ((float) v / my));
                luma[(size_t) v * (size_t) mw + (size_t) u] = 0.299f * (float) packed::red (c) + 0.587f * (float) packed::green (c)
                                                             + 0.114f * (float) packed::blue (c);
            }
    });

    // A pixel's own noise is no form.
    chalkgrid::boxMeanOfPlane (luma, mw, mh, 1);

    // Squared levels per stroke-image pixel.
    const float perPixel = 0.5f * std::max (mx, my);

    parallelForRows (mh, (int64_t) mw * 4, [&] (int begin, int end)
    {
        for (int v = begin; v < end; ++v)
            for (int u = 0; u < mw; ++u)
            {
                const auto at = [&] (int x, int y) { return luma[(size_t) std::clamp (y, 0, mh - 1) * (size_t) mw
                                                                 + (size_t) std::clamp (x, 0, mw - 1)]; };
                const float gx = at (u + 1, v) - at (u - 1, v), gy = at (u, v + 1) - at (u, v - 1);
                energy[(size_t) v * (size_t) mw + (size_t) u] = std::min ((gx * gx + gy * gy) * perPixel * perPixel,
                                                                          flatfield::edgeCap);
            }
    });

    const int r = std::max (1, (int) std::lround (patchRadius * std::max (mx, my)));
    chalkgrid::boxMeanOfPlane (energy, mw, mh, r);

    flatness.resize (n);
    calmCos.resize (n);
    calmSin.resize (n);
    // Patches about four radii across.
    const auto turns = chalkgrid::smoothNoisePlane ((uint32_t) seed * 0x27d4eb2fu, mw, mh, r);

    parallelForRows (mh, (int64_t) mw * 40, [&] (int begin, int end)
    {
        for (size_t i = (size_t) begin * (size_t) mw; i < (size_t) end * (size_t) mw; ++i)
        {
            const float f = flatfield::halfFlat / (energy[i] + flatfield::halfFlat);
            // Exactly 0 where there is form: strokes there turn as they always did.
            flatness[i] = flatfield::smoothStep (0.35f, 0.85f, f);

            const float a = chosen + flatfield::patchTurn * turns[i];
            calmCos[i] = std::cos (2.0f * a);
            calmSin[i] = std::sin (2.0f * a);
        }
    });
}

size_t FlatAreaDirections::indexOf (int x, int y) const noexcept
{
    const float xc = std::clamp ((float) x, 0.0f, std::max (0.0f, width - 1.0f));
    const float yc = std::clamp ((float) y, 0.0f, std::max (0.0f, height - 1.0f));
    const int u = std::clamp ((int) (xc * map.mx), 0, mapWidth - 1);
    const int v = std::clamp ((int) (yc * map.my), 0, mapHeight - 1);
    return (size_t) v * (size_t) mapWidth + (size_t) u;
}

float FlatAreaDirections::flatnessAt (int x, int y) const noexcept
{
    return flatness.empty() ? 0.0f : flatness[indexOf (x, y)];
}

PlaneReader FlatAreaDirections::flatnessReader (int w, int h, bool blended) const
{
    static const float none = 0.0f;
    std::vector<PlaneReader::Tap> columns ((size_t) std::max (0, w)), rows ((size_t) std::max (0, h));

    if (flatness.empty())
        return PlaneReader (&none, 1, std::move (columns), std::move (rows));

    if (blended)
        return PlaneReader (flatness.data(), mapWidth, PlaneReader::blendedTaps (w, mapWidth, map.mx),
                            PlaneReader::blendedTaps (h, mapHeight, map.my));

    // As indexOf places a pixel.
    for (int x = 0; x < w; ++x)
        columns[(size_t) x].near = columns[(size_t) x].far = (int) indexOf (x, 0);

    for (int y = 0; y < h; ++y)
        rows[(size_t) y].near = rows[(size_t) y].far = (int) (indexOf (0, y) / (size_t) mapWidth);

    return PlaneReader (flatness.data(), mapWidth, std::move (columns), std::move (rows));
}

float FlatAreaDirections::angleAt (int x, int y) const noexcept
{
    const float own = map.angleAt (x, y, width, height);

    if (flatness.empty())
        return own;

    const size_t i = indexOf (x, y);
    const float f = flatness[i];

    if (f <= 0.0f)
        return own;

    // Blended as doubled angles: a direction and its opposite are one.
    const float c = (1.0f - f) * std::cos (2.0f * own) + f * calmCos[i];
    const float s = (1.0f - f) * std::sin (2.0f * own) + f * calmSin[i];
    return 0.5f * std::atan2 (s, c);
}
