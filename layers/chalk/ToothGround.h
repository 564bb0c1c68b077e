#pragma once

#include "layers/drawing/DrawingRenderSteps.h"
#include "foundation/ParallelRows.h"
#include "foundation/PackedColor.h"
#include "foundation/RegionSpan.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include <cmath>
#include <vector>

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
        if (! strokes.hasPixels())
            return;

        const bool toothy = grain != nullptr && grain->hasPixels() && grainScale > 0.0f;
        const auto grainIndex = [grainScale] (int i, float offset, int size)
        {
            const int g = (int) std::floor (((float) i + 0.5f + offset) / grainScale) % size;
            return g < 0 ? g + size : g;
        };

        // The grain column of every stroke column, worked out once, not per row.
        std::vector<int> grainColumns;

        if (toothy)
        {
            grainColumns.resize ((size_t) strokes.width);

            for (int x = 0; x < strokes.width; ++x)
                grainColumns[(size_t) x] = grainIndex (x, grainOffset[0], grain->width);
        }

        // Laid under the strokes in place: a full-size layer of its own and
        // its compositing cost a drawing layer as much again as the ground.
        // It takes seconds at full size: a stop is heard between its bands
        // (its callers draw into their own stroke image, which stays dirty).
        parallelForRowsOrStop (strokes.height, strokes.width, [&] (int begin, int end)
        {
            for (int y = begin; y < end; ++y)
            {
                uint8_t* d = strokes.getRow (y);
                const uint8_t* grainRow = toothy ? grain->getRow (grainIndex (y, grainOffset[1], grain->height)) : nullptr;

                for (int x = 0; x < strokes.width; ++x, d += 4)
                {
                    // An opaque stroke hides whatever is under it.
                    if (d[0] == 255)
                        continue;

                    const float tooth = grainRow != nullptr
                                            ? 1.0f - (float) grainRow[grainColumns[(size_t) x]] / 255.0f
                                            : 1.0f;
                    PackedColor c = 0;
                    const float cover = ground (x, y, tooth, c);

                    if (cover <= 0.0f)
                        continue;

                    const int a = juce::jlimit (0, 255, (int) (cover * (float) packed::alpha (c) + 0.5f));

                    if (a == 0)
                        continue;

                    // The stroke over the ground.
                    const int s = d[0], h = div255 (a * (255 - s)), alpha = s + h;
                    const auto mix = [&] (int stroke, int under) { return (uint8_t) ((stroke * s + under * h + alpha / 2) / alpha); };
                    d[1] = mix (d[1], packed::red (c));
                    d[2] = mix (d[2], packed::green (c));
                    d[3] = mix (d[3], packed::blue (c));
                    d[0] = (uint8_t) alpha;
                }
            }
        });
    }
}
