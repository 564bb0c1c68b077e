/*
 * Paints, erases and textures 8-bit brush data. Stamping and plain erasing take the overlap of tip
 * and mask from placeTip and walk that rectangle alone. Erasing through a limit mask first weakens
 * a copy of the tip, then hands it to the plain erase, which places it again from the same point.
 * The paper texture is independent of these: it scales the grain, turns each grain byte into a
 * share of alpha through a table, and fills the target rows in parallel.
 */
#include "BrushStamps.h"
#include "SxImageRgbaBytes.h"
#include "FloatToInt.h"
#include "ParallelRows.h"
#include "RegionSpan.h"

namespace
{
    // The part of a tip placed at the point that lies inside the mask: mask
    // columns x0..x1 and rows y0..y1, tip offset (left, top).
    struct TipPlacement
    {
        int left, top, x0, y0, x1, y1;

        bool isEmpty() const noexcept { return x1 < x0 || y1 < y0; }
    };

    // Truncation is toward zero: a tip 5 wide at x = 10 gets left = 7 (from 7.5), and at x = 1
    // gets left = -1 (from -1.5), which leaves x0 = 0 and x1 = 3.
    TipPlacement placeTip (const SxImageAlphaByte& coverage, juce::Point<float> point, const SxImageAlphaByte& tip)
    {
        TipPlacement p;
        p.left = truncToInt (point.x - (float) tip.width / 2.0f);
        p.top = truncToInt (point.y - (float) tip.height / 2.0f);
        p.x0 = std::max (p.left, 0);
        p.y0 = std::max (p.top, 0);
        // The sum is made in 64 bits because left can be INT_MAX for a far-off point, where an int
        // sum would overflow. Such a point ends with x1 below x0, which isEmpty reports.
        p.x1 = (int) std::min<int64_t> ((int64_t) p.left + tip.width - 1, (int64_t) coverage.width - 1);
        p.y1 = (int) std::min<int64_t> ((int64_t) p.top + tip.height - 1, (int64_t) coverage.height - 1);
        return p;
    }
}

void stampBrushTip (SxImageAlphaByte& coverage, juce::Point<float> point, int strength, const SxImageAlphaByte& tip)
{
    if (! coverage.hasPixels() || ! tip.hasPixels())
        return;

    const auto p = placeTip (coverage, point, tip);

    // The stamp value depends on the tip byte alone.
    int stampOf[256];
    // With strength 128 a tip byte of 128 gives 64 (64.25 truncated). The mask keeps entries in
    // 0..255, so the addition below cannot pass 255.
    for (int f = 0; f < 256; ++f)
        stampOf[f] = truncToInt ((float) f / 255.0f * (float) strength) & 0xff;

    for (int y = p.y0; y <= p.y1 && ! p.isEmpty(); ++y)
    {
        // Shifted by the left offset so that t and g share the mask column x as their index.
        const uint8_t* t = tip.getRow (y - p.top) - p.left;
        uint8_t* g = coverage.getRow (y);

        for (int x = p.x0; x <= p.x1; ++x)
        {
            if (t[x] == 0)
                continue;

            const int s = stampOf[t[x]];
            // Integer division truncates: g = 100 and s = 64 add 64 * 155 / 255 = 38, giving 138.
            g[x] = (uint8_t) (g[x] + s * (255 - g[x]) / 255);
        }
    }
}

void eraseBrushTip (SxImageAlphaByte& coverage, juce::Point<float> point, const SxImageAlphaByte& tip, float amount)
{
    if (! coverage.hasPixels() || ! tip.hasPixels())
        return;

    const auto p = placeTip (coverage, point, tip);

    for (int y = p.y0; y <= p.y1 && ! p.isEmpty(); ++y)
    {
        const uint8_t* t = tip.getRow (y - p.top) - p.left;
        uint8_t* g = coverage.getRow (y);

        // The difference is truncated after clamping: 80 - 200 * 0.5 is negative and gives 0,
        // while 200 - 51 * 0.5 = 174.5 gives 174.
        for (int x = p.x0; x <= p.x1; ++x)
            if (t[x] != 0)
                g[x] = (uint8_t) clampToByte ((float) g[x] - (float) t[x] * amount);
    }
}

void eraseBrushTip (SxImageAlphaByte& coverage, const SxImageAlphaByte* limitMask, juce::Point<float> point,
                    const SxImageAlphaByte& tip, float strength)
{
    if (limitMask == nullptr || ! tip.hasPixels())
    {
        eraseBrushTip (coverage, point, tip, strength);
        return;
    }

    // The tip as limited by the mask under it, placed where the tip will land.
    SxImageAlphaByte limited (tip);
    // Only left and top matter here. The plain erase derives the same placement, since the copy
    // keeps the tip's size, so each byte lands on the mask position that limited it.
    const auto p = placeTip (coverage, point, tip);

    for (int j = 0; j < tip.height; ++j)
    {
        const int y = p.top + j;
        uint8_t* t = limited.getRow (j);

        for (int i = 0; i < tip.width; ++i)
        {
            const int x = p.left + i;
            const bool inside = x >= 0 && y >= 0 && x < limitMask->width && y < limitMask->height && limitMask->pixels != nullptr;
            // A tip byte of 200 under a limit of 128 becomes 100. A zero makes the plain erase
            // skip the pixel.
            t[i] = inside ? (uint8_t) div255 (t[i] * limitMask->getRow (y)[x]) : 0;
        }
    }

    eraseBrushTip (coverage, point, limited, strength);
}

void applyPaperTexture (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxImageAlphaByte& paper,
                        bool soft, float scale, float strength)
{
    if (! target.hasPixels() || ! paper.hasPixels())
        return;

    // The scaled grain is at least one pixel whatever the scale; only the
    // part the target reaches is made.
    SxImageAlphaByte grain (paper);
    grain.resizeTopLeft (std::max (1, truncToInt ((float) paper.width * scale)),
                         std::max (1, truncToInt ((float) paper.height * scale)), 1, target.width, target.height);

    // The row loop takes y modulo grain.height, so an empty grain must stop here.
    if (! grain.hasPixels())
        return;

    // Alpha kept for every grain byte, worked out once.
    const int threshold = truncToInt (255.0f - strength * 255.0f);
    uint8_t kept[256];

    for (int t = 0; t < 256; ++t)
    {
        // Strength 0.5 gives threshold 127. Grain byte 191 then keeps 255 when hard, but 127 when
        // soft (64 / 128 * 255, truncated).
        if (t < threshold)
            kept[t] = 0;
        else if (! soft)
            kept[t] = 255;
        else    // 0 / 0 at the top of a zero-width ramp counts as 0
            kept[t] = (uint8_t) clampToByte ((float) (t - threshold) / (float) (255 - threshold) * 255.0f);
    }

    const auto& products = getAlphaProducts();
    const int w = target.width, h = target.height;

    parallelForRows (h, w, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            const uint8_t* grainRow = grain.getRow (y % grain.height);
            // Rows and columns beyond the source are cleared to zero rather than left as they
            // were.
            const uint8_t* src = y < source.height && source.hasPixels() ? source.getRow (y) : nullptr;
            const int sourceColumns = src != nullptr ? std::min (w, source.width) : 0;
            uint8_t* out = target.getRow (y);
            int gx = 0;

            for (int x = 0; x < w; ++x, out += 4)
            {
                if (x < sourceColumns)
                {
                    const uint8_t* s = src + x * 4;
                    // The source alpha is read before out[0] is written, which in-place use
                    // depends on.
                    const uint8_t a = products.values[kept[grainRow[gx]]][s[0]];
                    out[1] = s[1];
                    out[2] = s[2];
                    out[3] = s[3];
                    out[0] = a;
                }
                else
                {
                    out[0] = out[1] = out[2] = out[3] = 0;
                }

                // Wrapping the counter tiles the grain across the row without a modulo per pixel;
                // each row restarts at grain column 0.
                if (++gx == grain.width)
                    gx = 0;
            }
        }
    });
}
