/*
 * Implements the shared operations on float planes: two ways to rescale values, the mean, two ways
 * to reduce the size, and a blur. Rescaling and blurring change the plane in place, while the size
 * reductions return a new one. The functions hold no state of their own, so calls on different
 * planes are independent.
 */
#include "GenImage.h"

namespace gen
{
    // Picks two ranked values as black and white, so a few outliers cannot squeeze the rest. For
    // 1, 2, 3, 4, 9 with fractions 0.25 and 0.75 the ranks are 1 and 3, giving low 2 and high 4: 3
    // becomes 0.5 and 9 is clamped to 1. The fractions must lie in 0..1.
    void stretchToRange (Plane& p, float lowFraction, float highFraction)
    {
        if (p.v.empty())
            return;

        // The ranking reorders its input, so it works on a copy and the picture keeps its layout.
        std::vector<float> sorted (p.v);
        const size_t lo = (size_t) (lowFraction * (float) (sorted.size() - 1));
        const size_t hi = (size_t) (highFraction * (float) (sorted.size() - 1));
        std::nth_element (sorted.begin(), sorted.begin() + (long) lo, sorted.end());
        const float low = sorted[lo];
        // May move the element at lo, which is why low is read before this call.
        std::nth_element (sorted.begin(), sorted.begin() + (long) hi, sorted.end());
        const float high = sorted[hi];
        // A flat plane would divide by zero; with scale 1 its values all become 0.
        const float scale = high > low ? 1.0f / (high - low) : 1.0f;

        for (auto& x : p.v)
            x = clamp01 ((x - low) * scale);
    }

    void normalise (Plane& p)
    {
        if (p.v.empty())
            return;

        const auto [mn, mx] = std::minmax_element (p.v.begin(), p.v.end());
        // Copied out first, because the iterators point into the plane that the loop overwrites.
        const float low = *mn, scale = *mx > *mn ? 1.0f / (*mx - *mn) : 1.0f;

        for (auto& x : p.v)
            x = (x - low) * scale;
    }

    // Sums in double so that a million small values do not lose precision. An empty plane gives 0.
    float mean (const Plane& p)
    {
        double sum = 0;
        for (auto x : p.v)
            sum += x;
        return p.v.empty() ? 0.0f : (float) (sum / (double) p.v.size());
    }

    // Averages whole blocks of factor by factor pixels. Left-over columns and rows are dropped:
    // width 1030 with factor 4 gives 257 and ignores the last two.
    Plane downsample (const Plane& p, int factor)
    {
        Plane out (p.width / factor, p.height / factor);
        const float norm = 1.0f / (float) (factor * factor);

        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
            {
                float sum = 0;
                for (int j = 0; j < factor; ++j)
                    for (int i = 0; i < factor; ++i)
                        sum += p.at (x * factor + i, y * factor + j);
                out.at (x, y) = sum * norm;
            }

        return out;
    }

    // Averages the source pixels under each target pixel, weighted by how much of each is covered.
    // From width 5 to 2, the first target pixel takes columns 0 and 1 whole and half of column 2.
    Plane resizeArea (const Plane& p, int newWidth, int newHeight)
    {
        Plane out (newWidth, newHeight);
        const double sx = (double) p.width / newWidth, sy = (double) p.height / newHeight;

        for (int y = 0; y < newHeight; ++y)
        {
            const double y0 = y * sy, y1 = (y + 1) * sy;

            for (int x = 0; x < newWidth; ++x)
            {
                const double x0 = x * sx, x1 = (x + 1) * sx;
                double sum = 0, area = 0;

                // The height test stops a rounding error in y1 from reading one row too far.
                for (int yy = (int) y0; yy < (int) std::ceil (y1) && yy < p.height; ++yy)
                {
                    const double wy = std::min (y1, (double) yy + 1) - std::max (y0, (double) yy);

                    for (int xx = (int) x0; xx < (int) std::ceil (x1) && xx < p.width; ++xx)
                    {
                        const double w = wy * (std::min (x1, (double) xx + 1) - std::max (x0, (double) xx));
                        sum += w * p.at (xx, yy);
                        area += w;
                    }
                }

                out.at (x, y) = area > 0 ? (float) (sum / area) : 0.0f;
            }
        }

        return out;
    }

    // Blurs rows, then columns, with a running sum, so the cost per pixel does not grow with the
    // radius.
    void boxBlur (Plane& p, int radius, bool wrap)
    {
        if (radius <= 0)
            return;

        const float norm = 1.0f / (float) (2 * radius + 1);
        std::vector<float> line;

        auto pass = [&] (int count, int length, auto get, auto set)
        {
            line.resize ((size_t) length);

            for (int c = 0; c < count; ++c)
            {
                // Copies the line, because results overwrite pixels that the window still has to
                // read.
                for (int i = 0; i < length; ++i)
                    line[(size_t) i] = get (c, i);

                auto sample = [&] (int i)
                {
                    // The remainder of a negative number is negative in C++, hence the correction:
                    // -1 becomes the last index.
                    if (wrap) { i %= length; if (i < 0) i += length; }
                    else i = std::clamp (i, 0, length - 1);
                    return line[(size_t) i];
                };

                float sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += sample (i);

                for (int i = 0; i < length; ++i)
                {
                    set (c, i, sum * norm);
                    // Moves the window on for the next pixel: one sample enters on the right, one
                    // leaves on the left.
                    sum += sample (i + radius + 1) - sample (i - radius);
                }
            }
        };

        pass (p.height, p.width, [&] (int y, int x) { return p.at (x, y); }, [&] (int y, int x, float v) { p.at (x, y) = v; });
        pass (p.width, p.height, [&] (int x, int y) { return p.at (x, y); }, [&] (int x, int y, float v) { p.at (x, y) = v; });
    }
}
