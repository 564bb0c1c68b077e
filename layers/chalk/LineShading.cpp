#include "layers/chalk/LineShading.h"
#include "foundation/FloatToInt.h"
#include "foundation/ImageBlurs.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/ImageRegion.h"
#include "foundation/PixelOver.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    // Areas about a stroke across (of a 1024-pixel picture) make one tone.
    constexpr float broadRadius = 6.0f;
    // The broad tone is worked out on this many pixels a side less and read
    // back bilinearly: it changes over tens of pixels, and blurring the whole
    // picture twice cost a line style a tenth of its render.
    constexpr float broadReduction = 4.0f;
    // Areas lighter than this share of white stay paper.
    constexpr float bareLights = 0.8f;
    // The tone comes in this many steps with soft edges between them, as
    // values laid one over another are, not a continuous grey.
    constexpr float toneSteps = 4.0f, stepSoftness = 0.25f;
    // The tooth's pits take this share less of the tone than its tops.
    constexpr float toothDepth = 0.5f;

    int wrapInto (int i, int size) noexcept
    {
        const int r = i % size;
        return r < 0 ? r + size : r;
    }

    // The tone's opacity at strength 1 for each channel sum of the broad colour.
    void makeToneTable (float strength, uint8_t (&toneOf)[766])
    {
        for (int sum = 0; sum <= 765; ++sum)
        {
            const float dark = 1.0f - (float) sum / 765.0f;
            const float t = std::clamp ((dark - (1.0f - bareLights)) / bareLights, 0.0f, 1.0f);
            const float q = t * toneSteps, whole = std::floor (q);
            const float u = std::clamp ((q - whole - 0.5f + stepSoftness) / (2.0f * stepSoftness), 0.0f, 1.0f);
            const float stepped = std::min (1.0f, (whole + u * u * (3.0f - 2.0f * u)) / toneSteps);
            toneOf[sum] = (uint8_t) clampToByte (stepped * strength * 255.0f);
        }
    }
}

namespace
{
    // Works out the shading of every pixel of a target of result's size that
    // takes it (takes (target pixel)) and hands it to lay (target pixel,
    // shading pixel), rows spread over the workers.
    template <typename Takes, typename Lay>
    void shadePixels (const SxImageRgbaBytes& colours, const LineShading& shading, SxImageRgbaBytes& result,
                      Takes&& takes, Lay&& lay)
    {
        // No finer than the blur: a small picture keeps its own size.
        const float reduction = std::clamp (shading.scale * broadRadius / 2.0f, 1.0f, broadReduction);
        const int bw = std::max (1, (int) std::lround ((float) colours.width / reduction));
        const int bh = std::max (1, (int) std::lround ((float) colours.height / reduction));
        SxImageRgbaBytes broad (bw, bh);

        if (! broad.hasPixels())
            return;

        broad.resampleRegion (colours, ImageRegion::of (0.0f, 0.0f, (float) (colours.width - 1), (float) (colours.height - 1)),
                              ImageRegion::of (0.0f, 0.0f, (float) (bw - 1), (float) (bh - 1)), 3);
        const float radius = shading.scale * broadRadius * (float) bw / (float) colours.width;
        fractionalBoxBlur (broad, broad, radius);
        fractionalBoxBlur (broad, broad, radius);

        uint8_t toneOf[766];
        makeToneTable (std::min (1.0f, shading.strength), toneOf);

        const int w = result.width, h = result.height;

        // The grain at the picture's size, tiled; only the part the picture reaches is made.
        const bool grained = shading.grain != nullptr && shading.grain->hasPixels();
        SxImageAlphaByte grain (grained ? *shading.grain : SxImageAlphaByte (1, 1));

        int ox = 0, oy = 0;

        if (! grained)
        {
            grain.getRow (0)[0] = 255;
        }
        else
        {
            const int gw = std::max (1, truncToInt ((float) shading.grain->width * shading.grainScale));
            const int gh = std::max (1, truncToInt ((float) shading.grain->height * shading.grainScale));
            ox = wrapInto (shading.grainOffset[0], gw);
            oy = wrapInto (shading.grainOffset[1], gh);
            // From the offset on; the whole tile where the picture wraps round it.
            grain.resizeTopLeft (gw, gh, 1, std::min (gw, ox + w), std::min (gh, oy + h));
        }

        if (! grain.hasPixels())
            return;

        uint8_t toothOf[256];

        for (int g = 0; g < 256; ++g)
            toothOf[g] = (uint8_t) clampToByte ((1.0f - toothDepth + toothDepth * (float) g / 255.0f) * 255.0f);

        uint8_t deepened[256];

        for (int c = 0; c < 256; ++c)
            deepened[c] = (uint8_t) clampToByte ((float) c * shading.colourKept);

        // Where each column and row falls in the broad picture: the two pixels
        // either side and the far one's weight out of 256.
        struct Tap { int near, far, weight; };
        const auto tapsAlong = [] (int length, int broadLength)
        {
            std::vector<Tap> taps ((size_t) length);
            const float step = (float) broadLength / (float) length;

            for (int i = 0; i < length; ++i)
            {
                const float at = std::clamp (((float) i + 0.5f) * step - 0.5f, 0.0f, (float) (broadLength - 1));
                const int near = std::min (broadLength - 1, (int) at);
                taps[(size_t) i] = { near, std::min (broadLength - 1, near + 1), (int) std::lround ((at - (float) near) * 256.0f) };
            }

            return taps;
        };
        const std::vector<Tap> across = tapsAlong (w, bw), down = tapsAlong (h, bh);

        parallelForRows (h, w, [&] (int begin, int end)
        {
            // A row's broad colours blended down once, in 256ths: the picture
            // is several times wider than the broad one. The blend across
            // then gives the bytes of blending across first.
            std::vector<int> blendedDown ((size_t) bw * 4);

            for (int y = begin; y < end; ++y)
            {
                const Tap& row = down[(size_t) y];
                const uint8_t* upper = broad.getRow (row.near);
                const uint8_t* lower = broad.getRow (row.far);
                const uint8_t* g = grain.getRow ((y + oy) % grain.height);
                uint8_t* out = result.getRow (y);
                int gx = ox % grain.width;

                for (size_t i = 0; i < blendedDown.size(); ++i)
                    blendedDown[i] = upper[i] * 256 + (lower[i] - upper[i]) * row.weight;

                for (int x = 0; x < w; ++x, out += 4, gx = gx + 1 == grain.width ? 0 : gx + 1)
                {
                    if (! takes (out))
                        continue;

                    const Tap& column = across[(size_t) x];
                    const int* left = blendedDown.data() + column.near * 4;
                    const int* right = blendedDown.data() + column.far * 4;
                    uint8_t b[4];

                    for (int k = 0; k < 4; ++k)
                        b[k] = (uint8_t) ((left[k] * 256 + (right[k] - left[k]) * column.weight + 32768) >> 16);

                    const int tone = toneOf[b[1] + b[2] + b[3]] * toothOf[g[gx]] / 255;
                    const uint8_t shade[4] = { (uint8_t) (tone * b[0] / 255), deepened[b[1]], deepened[b[2]], deepened[b[3]] };
                    lay (out, shade);
                }
            }
        });
    }
}

void layLineShading (const SxImageRgbaBytes& colours, const LineShading& shading, SxImageRgbaBytes& result)
{
    if (! colours.hasPixels() || ! result.hasPixels() || shading.strength <= 0.0f)
        return;

    shadePixels (colours, shading, result, [] (const uint8_t*) { return true; },
                 [] (uint8_t* out, const uint8_t* shade) { std::memcpy (out, shade, 4); });
}

void layLineShadingUnder (const SxImageRgbaBytes& colours, const LineShading& shading, SxImageRgbaBytes& strokes)
{
    if (! colours.hasPixels() || ! strokes.hasPixels() || shading.strength <= 0.0f)
        return;

    // An opaque stroke hides the shading under it.
    shadePixels (colours, shading, strokes, [] (const uint8_t* d) { return d[0] != 255; },
                 [] (uint8_t* d, const uint8_t* under)
    {
        uint8_t stroke[4];
        std::memcpy (stroke, d, 4);
        std::memcpy (d, under, 4);

        if (stroke[0] != 0)
            pixelover::blendOver (d, stroke[0], stroke[1], stroke[2], stroke[3]);
    });
}
