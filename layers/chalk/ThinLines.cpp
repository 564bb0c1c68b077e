#include "layers/chalk/ThinLines.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageRgbaBytes.h"
#include <algorithm>

namespace
{
    using Plane = std::vector<unsigned char>;

    // The largest (or smallest) value within r of each pixel along rows, then
    // along columns: a square's dilation (or erosion), clamped at the borders.
    // Runs within blocks of the window's width, forwards and backwards, give
    // each window from two of them (van Herk): a few comparisons a pixel
    // whatever the width, as a broad stroke asks for a wide one.
    template <bool largest>
    Plane extremes (const Plane& in, int w, int h, int r)
    {
        Plane across (in.size()), out (in.size());
        auto pick = [] (unsigned char a, unsigned char b) { return largest ? std::max (a, b) : std::min (a, b); };
        const unsigned char none = largest ? 0 : 255;
        const int k = 2 * r + 1;

        // Positions along a line of n pixels, padded by r either side with
        // values that never win and rounded up to whole blocks.
        const auto paddedLength = [k, r] (int n) { return (n + 2 * r + k - 1) / k * k; };

        // Forward and backward runs over `lanes` padded lines side by side,
        // position i of a lane at i * lanes + lane; block by block, so that
        // no position asks where its block starts.
        const auto runs = [&] (int length, int lanes, const unsigned char* padded,
                               unsigned char* forward, unsigned char* backward)
        {
            for (int first = 0; first < length; first += k)
            {
                const size_t begin = (size_t) first * (size_t) lanes;
                const size_t last = (size_t) (first + k - 1) * (size_t) lanes;
                std::copy (padded + begin, padded + begin + (size_t) lanes, forward + begin);
                std::copy (padded + last, padded + last + (size_t) lanes, backward + last);

                for (size_t i = begin + (size_t) lanes; i <= last; i += (size_t) lanes)
                    for (int lane = 0; lane < lanes; ++lane)
                        forward[i + (size_t) lane] = pick (forward[i - (size_t) lanes + (size_t) lane], padded[i + (size_t) lane]);

                for (size_t i = last; i > begin; i -= (size_t) lanes)
                    for (int lane = 0; lane < lanes; ++lane)
                    {
                        const size_t at = i - (size_t) lanes + (size_t) lane;
                        backward[at] = pick (backward[i + (size_t) lane], padded[at]);
                    }
            }
        };

        parallelForRows (h, (int64_t) w * 6, [&] (int begin, int end)
        {
            const int length = paddedLength (w);
            std::vector<unsigned char> padded ((size_t) length, none), forward ((size_t) length), backward ((size_t) length);

            for (int y = begin; y < end; ++y)
            {
                const unsigned char* row = in.data() + (size_t) y * (size_t) w;
                std::copy (row, row + w, padded.begin() + r);
                runs (length, 1, padded.data(), forward.data(), backward.data());
                unsigned char* to = across.data() + (size_t) y * (size_t) w;

                for (int x = 0; x < w; ++x)
                    to[x] = pick (backward[(size_t) x], forward[(size_t) (x + k - 1)]);
            }
        });

        // Columns in strips, side by side.
        parallelForRows (w, (int64_t) h * 6, [&] (int begin, int end)
        {
            const int lanes = end - begin, length = paddedLength (h);
            const size_t size = (size_t) length * (size_t) lanes;
            std::vector<unsigned char> padded (size, none), forward (size), backward (size);

            for (int y = 0; y < h; ++y)
            {
                const unsigned char* from = across.data() + (size_t) y * (size_t) w + (size_t) begin;
                std::copy (from, from + lanes, padded.begin() + (ptrdiff_t) ((size_t) (y + r) * (size_t) lanes));
            }

            runs (length, lanes, padded.data(), forward.data(), backward.data());

            for (int y = 0; y < h; ++y)
            {
                const unsigned char* b = backward.data() + (size_t) y * (size_t) lanes;
                const unsigned char* f = forward.data() + (size_t) (y + k - 1) * (size_t) lanes;
                unsigned char* to = out.data() + (size_t) y * (size_t) w + (size_t) begin;

                for (int lane = 0; lane < lanes; ++lane)
                    to[lane] = pick (b[lane], f[lane]);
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
