/*
 * Compares a render with its photo by reducing both to planes and correlating them, and judges the
 * render alone by percentiles and by the angle of its marks. measureLikeness drives it all:
 * broadTones feeds the tone, contrast, lights and darks figures, broadEdges reuses it on a
 * gradient plane, and fineDetail serves both the fine correlation and oneAngleShare. Nothing is
 * kept between calls, and the input planes are only read.
 */
#include "LikenessMeasure.h"
#include <algorithm>
#include <cmath>

namespace lookmeter
{
    namespace
    {
        constexpr int broadCellsOnLongerSide = 48;
        // Below this mean gradient a tile holds no marks worth an angle.
        constexpr double quietGradient = 8.0;
        // Coherence runs from 0, where gradients favour no direction, to 1, where all lie along
        // one line.
        constexpr double coherentEnough = 0.3;
        constexpr double pi = 3.14159265358979323846;

        // Takes the value at the nearest rank, without interpolation: of 1728 values, fraction
        // 0.05 lands on index 86 (86.35 rounded). The list comes by value because nth_element
        // reorders it, and the caller's plane must keep its layout.
        float percentile (std::vector<float> values, float fraction)
        {
            if (values.empty())
                return 0;

            const auto k = (std::size_t) std::lround (fraction * (float) (values.size() - 1));
            std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) k, values.end());
            return values[k];
        }

        float standardDeviation (const std::vector<float>& values)
        {
            double sum = 0, squares = 0;

            for (auto v : values)
            {
                sum += v;
                squares += (double) v * v;
            }

            const double n = (double) std::max<std::size_t> (1, values.size()), mean = sum / n;
            // Rounding can bring a flat list's variance just below zero, where the square root
            // would give NaN.
            return (float) std::sqrt (std::max (0.0, squares / n - mean * mean));
        }
    }

    GreyPlane broadTones (const GreyPlane& plane)
    {
        // 1500x1000 gives cells of 31 pixels and a plane of 48x32; the 12 columns and 8 rows left
        // over enter no cell. With a longer side under 96 the cell is one pixel and the tones stay
        // as they are.
        const int cell = std::max (1, std::max (plane.width, plane.height) / broadCellsOnLongerSide);
        GreyPlane broad (std::max (1, plane.width / cell), std::max (1, plane.height / cell));

        for (int by = 0; by < broad.height; ++by)
            for (int bx = 0; bx < broad.width; ++bx)
            {
                double sum = 0;
                int n = 0;

                for (int y = by * cell; y < std::min (plane.height, (by + 1) * cell); ++y)
                    for (int x = bx * cell; x < std::min (plane.width, (bx + 1) * cell); ++x, ++n)
                        sum += plane.at (x, y);

                broad.at (bx, by) = n > 0 ? (float) (sum / n) : 0.0f;
            }

        return broad;
    }

    GreyPlane broadEdges (const GreyPlane& plane)
    {
        const auto soft = boxMean (plane, std::max (1, std::max (plane.width, plane.height) / 300));
        GreyPlane magnitude (plane.width, plane.height);

        // Starts and ends one pixel inside, since the difference reads both neighbours. It is not
        // halved: a constant factor drops out of the correlation.
        for (int y = 1; y + 1 < plane.height; ++y)
            for (int x = 1; x + 1 < plane.width; ++x)
                magnitude.at (x, y) = std::hypot (soft.at (x + 1, y) - soft.at (x - 1, y), soft.at (x, y + 1) - soft.at (x, y - 1));

        return broadTones (magnitude);
    }

    float correlation (const GreyPlane& a, const GreyPlane& b)
    {
        // Values are paired by index alone, so both planes need the same width and height to match
        // place with place.
        const std::size_t n = std::min (a.v.size(), b.v.size());

        if (n == 0)
            return 0;

        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;

        for (std::size_t i = 0; i < n; ++i)
        {
            sa += a.v[i];
            sb += b.v[i];
            saa += (double) a.v[i] * a.v[i];
            sbb += (double) b.v[i] * b.v[i];
            sab += (double) a.v[i] * b.v[i];
        }

        const double count = (double) n;
        const double va = saa - sa * sa / count, vb = sbb - sb * sb / count;

        // va and vb are the variance times count, so this catches a variance of 1e-9 or less,
        // where the division would fail or only magnify rounding noise.
        if (va <= 1e-9 * count || vb <= 1e-9 * count)
            return 0;

        return (float) ((sab - sa * sb / count) / std::sqrt (va * vb));
    }

    GreyPlane fineDetail (const GreyPlane& plane)
    {
        const auto soft = boxMean (plane, 1), mean = boxMean (plane, 6);
        GreyPlane detail (plane.width, plane.height);

        for (std::size_t i = 0; i < plane.v.size(); ++i)
            detail.v[i] = soft.v[i] - mean.v[i];

        return detail;
    }

    float oneAngleShare (const GreyPlane& plane, int tile)
    {
        // Marks longer than the paper's tooth: a slight blur takes the grain's
        // pits out, the mean of a wider square the shading.
        const auto marks = fineDetail (plane);

        constexpr int bins = 18;
        double count[bins] = {};
        int tiles = 0;

        // Whole tiles only: at 1000 pixels and tile 32, 31 fit and the last 8 pixels are left out.
        for (int ty = 0; ty + tile <= plane.height; ty += tile)
            for (int tx = 0; tx + tile <= plane.width; tx += tile)
            {
                ++tiles;
                // Products of gradients, not the gradients themselves: the two sides of a stroke
                // point opposite ways and would cancel in a plain sum.
                double jxx = 0, jxy = 0, jyy = 0;

                for (int y = std::max (1, ty); y < std::min (plane.height - 1, ty + tile); ++y)
                    for (int x = std::max (1, tx); x < std::min (plane.width - 1, tx + tile); ++x)
                    {
                        const double gx = 0.5 * (marks.at (x + 1, y) - marks.at (x - 1, y));
                        const double gy = 0.5 * (marks.at (x, y + 1) - marks.at (x, y - 1));
                        jxx += gx * gx;
                        jxy += gx * gy;
                        jyy += gy * gy;
                    }

                const double energy = jxx + jyy;

                // At tile 32 the first limit is 64 * 1024 = 65536, a root mean square gradient of
                // 8. The second drops tiles whose marks cross or curl, as their angle would mean
                // little.
                if (energy < quietGradient * quietGradient * tile * tile
                     || std::hypot (jxx - jyy, 2.0 * jxy) < coherentEnough * energy)
                    continue;

                // The gradient's angle in 0..pi, in bins of 10 degrees.
                double angle = 0.5 * std::atan2 (2.0 * jxy, jxx - jyy);
                // Half of atan2 lies in -90..90 degrees, and a line at -25 is the same as one at
                // 155, which falls in bin 15.
                angle = angle < 0 ? angle + pi : angle;
                // An angle a hair below zero can round to pi itself and would land in bin 18, past
                // the end.
                count[std::min (bins - 1, (int) (angle / pi * bins))] += 1;
            }

        if (tiles == 0)
            return 0;

        // Within 10 degrees of one angle: a bin and its two neighbours, round the circle.
        double most = 0;

        // Bin 0 has bins 17 and 1 as neighbours, because lines at 179 and 1 degrees almost agree.
        for (int b = 0; b < bins; ++b)
            most = std::max (most, count[(b + bins - 1) % bins] + count[b] + count[(b + 1) % bins]);

        return (float) (most / tiles);
    }

    float darkestMarks (const GreyPlane& plane)
    {
        // The blur keeps stray pixels from counting as ink: a single black one on paper of 255
        // rises to 8 * 255 / 9, about 227.
        return percentile (boxMean (plane, 1).v, 0.02f);
    }

    LikenessNumbers measureLikeness (const GreyPlane& photo, const GreyPlane& render)
    {
        LikenessNumbers numbers;
        const auto broadPhoto = broadTones (photo), broadRender = broadTones (render);
        numbers.tone = correlation (broadPhoto, broadRender);
        numbers.edges = correlation (broadEdges (photo), broadEdges (render));

        const float photoSpread = standardDeviation (broadPhoto.v);
        // A flat photo has no spread to divide by and gives 0. Otherwise 1 means equal spread: 40
        // over 50 gives 0.8, a render flatter than its photo.
        numbers.contrast = photoSpread > 0 ? standardDeviation (broadRender.v) / photoSpread : 0.0f;
        numbers.fine = correlation (fineDetail (photo), fineDetail (render));
        numbers.lights = percentile (broadRender.v, 0.95f);
        numbers.darks = percentile (broadRender.v, 0.05f);
        numbers.ink = darkestMarks (render);
        numbers.rain = oneAngleShare (render);
        return numbers;
    }
}
