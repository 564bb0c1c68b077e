#include "layers/chalk/HatchDirections.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageRgbaBytes.h"
#include "layers/chalk/LatticeNoise.h"
#include "layers/chalk/PlaneBoxMean.h"
#include <algorithm>
#include <cmath>

namespace
{
    constexpr float step = 3.14159265358979f / 12.0f;

    // Structure weaker than this (squared luminance steps, in levels, averaged
    // over the patch) counts as half form, half flat.
    constexpr float halfStructure = 10.0f;

    // A change of brightness from patch to patch, in levels, that counts as
    // half broad form, half flat (squared).
    constexpr float halfBroadForm = 16.0f * 16.0f;

    // A smooth field of turns, in steps, about -1.5 .. 1.5.
    class PatchTurns
    {
    public:
        PatchTurns (int seed, float cellSize) : salt ((uint32_t) seed * 0x9e3779b9u), cell (cellSize) {}

        float at (int u, int v) const noexcept
        {
            return 3.0f * chalkgrid::latticeNoise (salt, u, v, cell) - 1.5f;
        }

    private:
        uint32_t salt;
        float cell;
    };
}

HatchDirections::HatchDirections (const chalkgrid::DirectionMap& directions, const chalkgrid::ColourSource& colours,
                                  float width, float height, float patchRadius, float chosenDirection, int seed)
    : chosen (chosenDirection)
{
    const auto* map = directions.image;

    if (map == nullptr || ! map->hasPixels() || colours.image == nullptr || ! colours.image->hasPixels())
        return;

    mapWidth = map->width;
    mapHeight = map->height;
    mx = directions.mx;
    my = directions.my;

    const int w = mapWidth, h = mapHeight;
    const size_t n = (size_t) w * (size_t) h;
    std::vector<float> c2 (n), s2 (n), luma (n), energy (n);

    // The map's directions as doubled angles (a direction and its opposite
    // are one), and the colour source's brightness where each map pixel lies.
    parallelForRows (h, (int64_t) w * 8, [&] (int begin, int end)
    {
        for (int v = begin; v < end; ++v)
            for (int u = 0; u < w; ++u)
            {
                const size_t i = (size_t) v * (size_t) w + (size_t) u;
                const float a = map->getStrokeDirection ((float) u, (float) v);
                c2[i] = std::cos (2.0f * a);
                s2[i] = std::sin (2.0f * a);

                const auto c = colours.colourAt ((int) ((float) u / std::max (mx, 1.0e-6f)),
                                                 (int) ((float) v / std::max (my, 1.0e-6f)));
                luma[i] = 0.299f * (float) packed::red (c) + 0.587f * (float) packed::green (c)
                          + 0.114f * (float) packed::blue (c);
            }
    });

    // How much the brightness changes at each map pixel, in squared levels
    // per stroke-image pixel.
    const float perPixel = 0.5f * std::max (mx, my);

    parallelForRows (h, (int64_t) w * 8, [&] (int begin, int end)
    {
        for (int v = begin; v < end; ++v)
            for (int u = 0; u < w; ++u)
            {
                const size_t i = (size_t) v * (size_t) w + (size_t) u;
                const float gx = luma[(size_t) v * (size_t) w + (size_t) std::min (u + 1, w - 1)]
                                 - luma[(size_t) v * (size_t) w + (size_t) std::max (u - 1, 0)];
                const float gy = luma[(size_t) std::min (v + 1, h - 1) * (size_t) w + (size_t) u]
                                 - luma[(size_t) std::max (v - 1, 0) * (size_t) w + (size_t) u];
                energy[i] = (gx * gx + gy * gy) * perPixel * perPixel;

                // Each direction counts by the change of brightness under it:
                // where the photo is flat the map only wanders, and says
                // nothing of a form.
                c2[i] *= energy[i];
                s2[i] *= energy[i];
            }
    });

    const int r = std::max (1, (int) std::lround (patchRadius * std::max (mx, my)));

    // The broad form: how the brightness, averaged over a patch, changes from
    // one patch to the next (a cheek turning from the light, a sky darkening
    // towards the top). It is gentle where the fine structure is none, yet it
    // is what a hand's hatching wraps around.
    std::vector<float> bc2 (n), bs2 (n), broad (n);
    chalkgrid::boxMeanOfPlane (luma, w, h, r);

    parallelForRows (h, (int64_t) w * 8, [&] (int begin, int end)
    {
        for (int v = begin; v < end; ++v)
            for (int u = 0; u < w; ++u)
            {
                const size_t i = (size_t) v * (size_t) w + (size_t) u;
                const float gx = luma[(size_t) v * (size_t) w + (size_t) std::min (u + r, w - 1)]
                                 - luma[(size_t) v * (size_t) w + (size_t) std::max (u - r, 0)];
                const float gy = luma[(size_t) std::min (v + r, h - 1) * (size_t) w + (size_t) u]
                                 - luma[(size_t) std::max (v - r, 0) * (size_t) w + (size_t) u];
                broad[i] = gx * gx + gy * gy;
                bc2[i] = gx * gx - gy * gy;
                bs2[i] = 2.0f * gx * gy;
            }
    });

    chalkgrid::boxMeanOfPlane (c2, w, h, r);
    chalkgrid::boxMeanOfPlane (s2, w, h, r);
    chalkgrid::boxMeanOfPlane (energy, w, h, r);
    chalkgrid::boxMeanOfPlane (bc2, w, h, r);
    chalkgrid::boxMeanOfPlane (bs2, w, h, r);
    chalkgrid::boxMeanOfPlane (broad, w, h, r);

    const float cc = std::cos (2.0f * chosen), cs = std::sin (2.0f * chosen);
    const PatchTurns turns (seed, (float) r * 3.0f);
    angles.resize (n);

    for (size_t i = 0; i < n; ++i)
    {
        // Form pulls towards the patch's own direction, in proportion to how
        // well its directions agree; flat paper towards the chosen one.
        const float len = std::sqrt (c2[i] * c2[i] + s2[i] * s2[i]);
        const float form = energy[i] / (energy[i] + halfStructure);
        const float agree = energy[i] > 1.0e-6f ? std::min (1.0f, len / energy[i]) : 0.0f;
        const float kFine = form * agree;
        const float px = len > 1.0e-9f ? c2[i] / len : cc, py = len > 1.0e-9f ? s2[i] / len : cs;

        // Where the fine structure says little, the broad form speaks.
        const float blen = std::sqrt (bc2[i] * bc2[i] + bs2[i] * bs2[i]);
        const float bagree = broad[i] > 1.0e-6f ? std::min (1.0f, blen / broad[i]) : 0.0f;
        const float kBroad = (1.0f - kFine) * bagree * broad[i] / (broad[i] + halfBroadForm);
        const float bx = blen > 1.0e-9f ? bc2[i] / blen : cc, by = blen > 1.0e-9f ? bs2[i] / blen : cs;

        const float k = kFine + kBroad;
        const float a = 0.5f * std::atan2 (kFine * py + kBroad * by + (1.0f - k) * cs,
                                           kFine * px + kBroad * bx + (1.0f - k) * cc);

        // Where there is no form, neighbouring patches still turn a step or
        // two either way about the chosen direction, as a hand's do.
        const float turn = (1.0f - k) * turns.at ((int) (i % (size_t) w), (int) (i / (size_t) w));
        angles[i] = std::round ((a - chosen) / step + turn) * step + chosen;
    }
}

float HatchDirections::angleAt (int x, int y) const noexcept
{
    if (angles.empty())
        return chosen;

    const int u = std::clamp ((int) ((float) std::max (x, 0) * mx), 0, mapWidth - 1);
    const int v = std::clamp ((int) ((float) std::max (y, 0) * my), 0, mapHeight - 1);
    return angles[(size_t) v * (size_t) mapWidth + (size_t) u];
}
