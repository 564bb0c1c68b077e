#pragma once

#include "layers/drawing/DrawingRenderSteps.h"
#include "foundation/ParallelRows.h"
#include "foundation/PackedColor.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include <cmath>

namespace chalkgrid
{
    // Lays a colour worked into the paper's tooth under the strokes, the
    // grain read where and as the strokes read it (their grain scale and
    // paper offset). ground (x, y, tooth, colour) gives the share of the
    // colour it sets that a pixel takes (0 or less: none); tooth is how
    // readily the paper takes a stick there, as the strokes' shader reads
    // the grain (1 less its level), and 1 without a grain.
    template <typename Ground>
    void layToothGround (SxImageRgbaBytes& strokes, const SxImageAlphaByte* grain, float grainScale,
                         const float grainOffset[2], Ground&& ground)
    {
        drawingsteps::OwnedRgba under (new SxImageRgbaBytes (strokes.width, strokes.height));

        if (! under || ! under->hasPixels() || ! under->ownsPixels || ! strokes.ownsPixels)
            return;

        const bool toothy = grain != nullptr && grain->hasPixels() && grainScale > 0.0f;
        const auto grainIndex = [grainScale] (int i, float offset, int size)
        {
            const int g = (int) std::floor (((float) i + 0.5f + offset) / grainScale) % size;
            return g < 0 ? g + size : g;
        };

        parallelForRows (strokes.height, strokes.width, [&] (int begin, int end)
        {
            for (int y = begin; y < end; ++y)
            {
                uint8_t* out = under->getRow (y);
                const uint8_t* grainRow = toothy ? grain->getRow (grainIndex (y, grainOffset[1], grain->height)) : nullptr;

                for (int x = 0; x < strokes.width; ++x, out += 4)
                {
                    const float tooth = grainRow != nullptr
                                            ? 1.0f - (float) grainRow[grainIndex (x, grainOffset[0], grain->width)] / 255.0f
                                            : 1.0f;
                    PackedColor c = 0;
                    const float cover = ground (x, y, tooth, c);

                    if (cover <= 0.0f)
                        continue;

                    const auto a = (uint8_t) juce::jlimit (0, 255, (int) (cover * (float) packed::alpha (c) + 0.5f));

                    if (a == 0)
                        continue;

                    out[0] = a;
                    out[1] = packed::red (c);
                    out[2] = packed::green (c);
                    out[3] = packed::blue (c);
                }
            }
        });

        under->compositeOver (strokes);
        strokes.swapPixels (*under);
    }
}
