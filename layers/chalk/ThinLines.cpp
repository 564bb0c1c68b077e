#include "layers/chalk/ThinLines.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageRgbaBytes.h"
#include <algorithm>

namespace
{
    using Plane = std::vector<unsigned char>;

    // The largest (or smallest) value within r of each pixel along rows, then
    // along columns: a square's dilation (or erosion), clamped at the borders.
    template <bool largest>
    Plane extremes (const Plane& in, int w, int h, int r)
    {
        Plane across (in.size()), out (in.size());
        auto pick = [] (unsigned char a, unsigned char b) { return largest ? std::max (a, b) : std::min (a, b); };

        parallelForRows (h, (int64_t) w * (2 * r + 1), [&] (int begin, int end)
        {
            for (int y = begin; y < end; ++y)
            {
                const unsigned char* row = in.data() + (size_t) y * (size_t) w;
                unsigned char* to = across.data() + (size_t) y * (size_t) w;

                for (int x = 0; x < w; ++x)
                {
                    unsigned char v = row[x];

                    for (int d = std::max (0, x - r), e = std::min (w - 1, x + r); d <= e; ++d)
                        v = pick (v, row[d]);

                    to[x] = v;
                }
            }
        });

        parallelForRows (h, (int64_t) w * (2 * r + 1), [&] (int begin, int end)
        {
            for (int y = begin; y < end; ++y)
            {
                unsigned char* to = out.data() + (size_t) y * (size_t) w;
                std::copy_n (across.data() + (size_t) y * (size_t) w, (size_t) w, to);

                for (int d = std::max (0, y - r), e = std::min (h - 1, y + r); d <= e; ++d)
                {
                    const unsigned char* row = across.data() + (size_t) d * (size_t) w;

                    for (int x = 0; x < w; ++x)
                        to[x] = pick (to[x], row[x]);
                }
            }
        });

        return out;
    }
}

ThinLines::ThinLines (const SxImageRgbaBytes& colours, int lineWidth)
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
    const Plane opened = extremes<true> (extremes<false> (grey, w, h, r), w, h, r);
    strength.resize (grey.size());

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
