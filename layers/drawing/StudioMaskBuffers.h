#pragma once

#include "foundation/FloatToInt.h"
#include "foundation/ImageRegion.h"
#include "foundation/RegionSpan.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxSmartPtr.h"
#include <mutex>

// The mask buffers and mask arithmetic that the render of StudioBaseEffect
// and its brush callbacks share; internal to the drawing layers.
namespace studiomask
{
    inline SxImageAlphaByte* newMask (int width, int height)
    {
        auto* image = new SxImageAlphaByte (width, height);

        if (! image->hasPixels())
            releaseAndClear (image);

        return image;
    }

    inline ImageRegion boundsOf (int width, int height) noexcept
    {
        return ImageRegion::of (0.0f, 0.0f, (float) (width - 1), (float) (height - 1));
    }

    // The dabs of the stroke being painted, shared by every drawing layer
    // (one stroke is painted at a time).
    struct LiveStrokeBuffer
    {
        ~LiveStrokeBuffer() { releaseAndClear (buffer); }

        std::mutex lock;
        SxImageAlphaByte* buffer = nullptr;
    };

    inline LiveStrokeBuffer& liveStroke()
    {
        static LiveStrokeBuffer live;
        return live;
    }

    //==============================================================================
    // The mask arithmetic shared by the replay and the merge of a painted
    // stroke, so a replayed mask equals the painted one byte for byte.
    inline void scaleCoverage (SxImageAlphaByte& coverage, const RegionSpan& span, float opacity)
    {
        for (int y = span.y0; y <= span.y1; ++y)
        {
            uint8_t* c = coverage.getRow (y);

            for (int x = span.x0; x <= span.x1; ++x)
                if (c[x] != 0)
                    c[x] = (uint8_t) clampToByte ((float) c[x] * opacity);
        }
    }

    inline void mergeCoverage (SxImageAlphaByte& target, const SxImageAlphaByte& coverage, const RegionSpan& span, bool erase)
    {
        for (int y = span.y0; y <= span.y1; ++y)
        {
            const uint8_t* c = coverage.getRow (y);
            uint8_t* m = target.getRow (y);

            for (int x = span.x0; x <= span.x1; ++x)
            {
                if (erase)
                    m[x] = (uint8_t) clampToByte ((float) (255 - c[x]) / 255.0f * (float) m[x]);
                else
                    m[x] = (uint8_t) (m[x] + (c[x] * (255 - m[x])) / 255);
            }
        }
    }
}
