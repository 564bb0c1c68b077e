#include "SpritePixelConstants.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // llvmpipe's 8-bit sampler: the normalised coordinate scaled to 256ths of
    // a texel, less half a texel; the two texels clamped to the edge.
    void linearTap (float coordinate, int size, int32_t& first, int32_t& second, int32_t& weight)
    {
        // Rounded to nearest, ties to even, as the sampler converts.
        const float scaled = coordinate * (float) (size * 256);
        const int fixed = (std::isfinite (scaled) ? (int) std::nearbyint (std::clamp (scaled, -65536.0f, 16777216.0f)) : 0) - 128;
        const int i = fixed >> 8;
        weight = fixed & 255;
        first = std::clamp (i, 0, size - 1);
        second = std::clamp (i + 1, 0, size - 1);
    }

    // The filter's lerp, a + (b - a) w / 256 rounded, on four values at once:
    // each in a 16-bit lane, where a (256 - w) + b w + 128 stays below 65536.
    inline uint64_t lerpLanes (uint64_t a, uint64_t b, uint32_t w)
    {
        return ((a * (256u - w) + b * w + 0x0080008000800080ull) >> 8) & 0x00ff00ff00ff00ffull;
    }

    // Four bytes to four 16-bit lanes, and back (the first byte in the
    // lowest lane, as a little-endian load puts it).
    inline uint64_t spread (uint32_t v)
    {
        uint64_t x = v;
        x = (x | (x << 16)) & 0x0000ffff0000ffffull;
        return (x | (x << 8)) & 0x00ff00ff00ff00ffull;
    }

    inline uint32_t gather (uint64_t x)
    {
        x = (x | (x >> 8)) & 0x0000ffff0000ffffull;
        return (uint32_t) (x | (x >> 16));
    }

    inline uint32_t load32 (const uint8_t* p)
    {
        uint32_t v;
        std::memcpy (&v, p, 4);
        return v;
    }

    inline void store32 (uint8_t* p, uint32_t v)
    {
        std::memcpy (p, &v, 4);
    }

    // GLSL's mod as the shader compiler lowers it.
    float wrapInto (float f, float size)
    {
        return f - size * std::floor (f / size);
    }
}

SpritePixelConstants::SpritePixelConstants (const SxImageRgbaBytes* s, Region sourcePart,
                                            const SxImageAlphaByte* g, float scale, const float offset[2])
    : source (s != nullptr && s->hasPixels() ? s : nullptr), part (sourcePart),
      grain (g != nullptr && g->hasPixels() ? g : nullptr), grainScale (scale)
{
    if (offset != nullptr)
    {
        grainOffset[0] = offset[0];
        grainOffset[1] = offset[1];
    }

    if (! std::isfinite (grainScale) || grainScale <= 0.0f)
        grainScale = 1.0f;

    // A part that is empty or not wholly inside the source reads nothing.
    if (source != nullptr && (part.width <= 0 || part.height <= 0 || part.x < 0 || part.y < 0
                               || part.x > source->width - part.width || part.y > source->height - part.height))
        source = nullptr;
}

void SpritePixelConstants::setPiece (int width, int height, float originX, float originY,
                                     float resolutionWidth, float resolutionHeight)
{
    pieceWidth = std::max (0, width);
    pieceHeight = std::max (0, height);

    sourceColumns.assign (source != nullptr ? (size_t) pieceWidth : 0, {});
    sourceRows.assign (source != nullptr ? (size_t) pieceHeight : 0, {});
    grainColumns.assign (grain != nullptr ? (size_t) pieceWidth : 0, {});
    grainRows.assign (grain != nullptr ? (size_t) pieceHeight : 0, {});

    // The pass read gl_FragCoord, a pixel's centre, shifted by the origin;
    // each axis is worked out once and serves every pixel of its column or row.
    auto sourceAxis = [] (std::vector<Tap>& taps, float origin, float resolution, int size, int start, int stride)
    {
        for (size_t i = 0; i < taps.size(); ++i)
        {
            auto& t = taps[i];
            linearTap (((float) i + 0.5f + origin) / resolution, size, t.first, t.second, t.weight);
            t.first = (t.first + start) * stride;
            t.second = (t.second + start) * stride;
        }
    };

    auto grainAxis = [this] (std::vector<Tap>& taps, float origin, float offset, int size)
    {
        const float tile = (float) size;

        for (size_t i = 0; i < taps.size(); ++i)
        {
            auto& t = taps[i];
            const float f = ((float) i + 0.5f + origin + offset) / grainScale;
            linearTap (wrapInto (f, tile) / tile, size, t.first, t.second, t.weight);
        }
    };

    if (source != nullptr)
    {
        sourceAxis (sourceColumns, originX, resolutionWidth, part.width, part.x, 4);
        sourceAxis (sourceRows, originY, resolutionHeight, part.height, part.y, 1);
    }

    if (grain != nullptr)
    {
        grainAxis (grainColumns, originX, grainOffset[0], grain->width);
        grainAxis (grainRows, originY, grainOffset[1], grain->height);
    }
}

void SpritePixelConstants::fillRows (uint8_t* dest, size_t rowBytes, int firstRow, int numRows) const
{
    const auto W = (size_t) pieceWidth;

    // Rows of the piece share the texel rows they weigh (most of them where
    // the source is stretched): each texel row is filtered across once, and
    // the two last used are kept.
    struct FilteredRow
    {
        int index = -1;
        std::vector<uint64_t> lanes;
    };

    FilteredRow sourceCache[2], grainCache[2];

    auto filteredRow = [] (FilteredRow (&cache)[2], int index, int keep, auto&& filterAcross) -> const uint64_t*
    {
        for (auto& c : cache)
            if (c.index == index)
                return c.lanes.data();

        auto& slot = cache[0].index == keep ? cache[1] : cache[0];
        slot.index = index;
        filterAcross (slot.lanes);
        return slot.lanes.data();
    };

    auto sourceAcross = [&] (int index)
    {
        return [&, index] (std::vector<uint64_t>& lanes)
        {
            lanes.resize (W);
            const uint8_t* row = source->getRow (index);

            for (size_t x = 0; x < W; ++x)
            {
                const auto& c = sourceColumns[x];
                lanes[x] = lerpLanes (spread (load32 (row + c.first)), spread (load32 (row + c.second)), (uint32_t) c.weight);
            }
        };
    };

    // Four grain pixels a word: lanes hold pixels x, x + 1, x + 2, x + 3.
    auto grainAcross = [&] (int index)
    {
        return [&, index] (std::vector<uint64_t>& lanes)
        {
            lanes.assign ((W + 3) / 4, 0);
            const uint8_t* row = grain->getRow (index);

            for (size_t x = 0; x < W; ++x)
            {
                const auto& c = grainColumns[x];
                const uint32_t v = ((uint32_t) row[c.first] * (256u - (uint32_t) c.weight)
                                    + (uint32_t) row[c.second] * (uint32_t) c.weight + 128u) >> 8;
                lanes[x / 4] |= (uint64_t) v << (16 * (x % 4));
            }
        };
    };

    for (int y = firstRow; y < firstRow + numRows; ++y)
    {
        uint8_t* out = dest + (size_t) (y - firstRow) * rowBytes;

        // Source bytes are A, R, G, B; the constants R, G, B, grain.
        if (source != nullptr)
        {
            const auto& r = sourceRows[(size_t) y];
            const uint64_t* top = filteredRow (sourceCache, r.first, r.second, sourceAcross (r.first));

            if (r.weight == 0)
            {
                for (size_t x = 0; x < W; ++x)
                    store32 (out + 4 * x, gather (top[x]) >> 8);
            }
            else
            {
                const uint64_t* bottom = filteredRow (sourceCache, r.second, r.first, sourceAcross (r.second));
                const auto w = (uint32_t) r.weight;

                for (size_t x = 0; x < W; ++x)
                    store32 (out + 4 * x, gather (lerpLanes (top[x], bottom[x], w)) >> 8);
            }
        }
        else
        {
            std::fill (out, out + 4 * W, (uint8_t) 0);
        }

        if (grain != nullptr)
        {
            const auto& r = grainRows[(size_t) y];
            const uint64_t* top = filteredRow (grainCache, r.first, r.second, grainAcross (r.first));
            const uint64_t* bottom = r.weight == 0 ? top : filteredRow (grainCache, r.second, r.first, grainAcross (r.second));
            const auto w = (uint32_t) r.weight;

            for (size_t x = 0; x < W; x += 4)
            {
                const uint64_t g = lerpLanes (top[x / 4], bottom[x / 4], w);

                for (size_t k = 0; k < 4 && x + k < W; ++k)
                    out[4 * (x + k) + 3] = (uint8_t) (g >> (16 * k));
            }
        }
    }
}

void SpritePixelConstants::fill (uint8_t* dest, size_t rowBytes, int firstRow, int numRows) const
{
    firstRow = std::max (0, firstRow);
    numRows = std::min (numRows, pieceHeight - firstRow);

    if (numRows <= 0 || pieceWidth <= 0)
        return;

    parallelForRows (numRows, (int64_t) pieceWidth * 16, [&] (int begin, int end)
    {
        fillRows (dest + (size_t) begin * rowBytes, rowBytes, firstRow + begin, end - begin);
    });
}
