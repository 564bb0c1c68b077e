#include "layers/chalk/ThinLines.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageRgbaBytes.h"
#include <algorithm>
#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
    using Plane = std::vector<unsigned char>;

    template <bool largest>
    inline unsigned char pick (unsigned char a, unsigned char b) noexcept
    {
        return largest ? std::max (a, b) : std::min (a, b);
    }

    // to[i] = the pick of from[i] and from[i + apart], sixteen at a time.
    template <bool largest>
    void pickPairs (const unsigned char* __restrict from, unsigned char* __restrict to, size_t count, size_t apart) noexcept
    {
        size_t i = 0;

       #if defined (__SSE2__)
        for (; i + 16 <= count; i += 16)
        {
            const __m128i a = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + i));
            const __m128i b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + i + apart));
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (to + i), largest ? _mm_max_epu8 (a, b) : _mm_min_epu8 (a, b));
        }
       #endif

        for (; i < count; ++i)
            to[i] = pick<largest> (from[i], from[i + apart]);
    }

    // out[i] = the pick of padded[i], padded[i + stride], ... over k positions,
    // for i < count; padded holds count + (k - 1) * stride values and spare as
    // many, and both are written over. Windows of 1, 2, 4 ... positions, each
    // from two of the one before, then the window of k from two overlapping
    // ones: log2 k passes over lines side by side (stride 1 along a row, the
    // lanes of a strip of columns).
    template <bool largest>
    void windowPicks (unsigned char* padded, unsigned char* spare, unsigned char* out,
                      size_t count, size_t stride, int k) noexcept
    {
        const size_t length = count + (size_t) (k - 1) * stride;
        unsigned char* from = padded;
        unsigned char* to = spare;
        int span = 1;

        for (; span * 2 <= k; span *= 2)
        {
            pickPairs<largest> (from, to, length - (size_t) span * stride, (size_t) span * stride);
            std::swap (from, to);
        }

        pickPairs<largest> (from, out, count, (size_t) (k - span) * stride);
    }

    // The largest (or smallest) value within r of each pixel along rows, then
    // along columns: a square's dilation (or erosion), clamped at the borders.
    template <bool largest>
    Plane extremes (const Plane& in, int w, int h, int r)
    {
        Plane across (in.size()), out (in.size());
        // Padding that never wins.
        const unsigned char none = largest ? 0 : 255;
        const int k = 2 * r + 1;

        parallelForRows (h, (int64_t) w * 6, [&] (int begin, int end)
        {
            const size_t length = (size_t) w + (size_t) (k - 1);
            std::vector<unsigned char> padded (length, none), spare (length);

            for (int y = begin; y < end; ++y)
            {
                // The passes write over the padding too.
                const unsigned char* row = in.data() + (size_t) y * (size_t) w;
                std::fill (padded.begin(), padded.begin() + r, none);
                std::copy (row, row + w, padded.begin() + r);
                std::fill (padded.begin() + r + w, padded.end(), none);
                windowPicks<largest> (padded.data(), spare.data(), across.data() + (size_t) y * (size_t) w,
                                      (size_t) w, 1, k);
            }
        });

        // Columns in strips, side by side.
        parallelForRows (w, (int64_t) h * 6, [&] (int begin, int end)
        {
            const auto lanes = (size_t) (end - begin);
            const size_t size = ((size_t) h + (size_t) (k - 1)) * lanes;
            std::vector<unsigned char> padded (size, none), spare (size), picked ((size_t) h * lanes);

            for (int y = 0; y < h; ++y)
            {
                const unsigned char* from = across.data() + (size_t) y * (size_t) w + (size_t) begin;
                std::copy (from, from + lanes, padded.begin() + (ptrdiff_t) ((size_t) (y + r) * lanes));
            }

            windowPicks<largest> (padded.data(), spare.data(), picked.data(), (size_t) h * lanes, lanes, k);

            for (int y = 0; y < h; ++y)
            {
                const unsigned char* from = picked.data() + (size_t) y * lanes;
                std::copy (from, from + lanes, out.begin() + (ptrdiff_t) ((size_t) y * (size_t) w + (size_t) begin));
            }
        });

        return out;
    }
}

ThinLines::ThinLines (const SxImageRgbaBytes& colours, int lineWidth, bool darkOnly)
{
    if (! colours.hasPixels())
        return;

    w = colours.width;
    h = colours.height;
    const int r = std::max (1, (lineWidth + 1) / 2);
    Plane grey ((size_t) w * (size_t) h);

    parallelForRows (h, w, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            const uint8_t* p = colours.getRow (y);
            unsigned char* g = grey.data() + (size_t) y * (size_t) w;

            for (int x = 0; x < w; ++x, p += 4)
                g[x] = (unsigned char) ((p[1] * 77 + p[2] * 150 + p[3] * 29) >> 8);
        }
    });

    // Closing fills a dark line narrower than the square, opening removes a light one.
    const Plane closed = extremes<false> (extremes<true> (grey, w, h, r), w, h, r);
    strength.resize (grey.size());

    if (darkOnly)
    {
        for (size_t i = 0; i < grey.size(); ++i)
            strength[i] = (unsigned char) (closed[i] - grey[i]);

        return;
    }

    const Plane opened = extremes<true> (extremes<false> (grey, w, h, r), w, h, r);

    for (size_t i = 0; i < grey.size(); ++i)
        strength[i] = (unsigned char) std::max (closed[i] - grey[i], grey[i] - opened[i]);
}

bool ThinLines::strongestNear (int x, int y, int halfSide, int contrast, int& lineX, int& lineY) const noexcept
{
    int best = contrast - 1;

    for (int v = std::max (0, y - halfSide), ve = std::min (h - 1, y + halfSide); v <= ve; ++v)
    {
        const unsigned char* row = strength.data() + (size_t) v * (size_t) w;

        for (int u = std::max (0, x - halfSide), ue = std::min (w - 1, x + halfSide); u <= ue; ++u)
            if (row[u] > best)
            {
                best = row[u];
                lineX = u;
                lineY = v;
            }
    }

    return best >= contrast;
}
