#include "layers/chalk/PlaneBoxMean.h"
#include "foundation/ParallelRows.h"
#include <algorithm>

void chalkgrid::boxMeanOfPlane (std::vector<float>& plane, int w, int h, int r)
{
    if (r < 1 || w < 1 || h < 1)
        return;

    std::vector<float> out (plane.size());
    const double taps = 2 * r + 1;

    parallelForRows (h, (int64_t) w * 4, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            const float* in = plane.data() + (size_t) y * (size_t) w;
            float* result = out.data() + (size_t) y * (size_t) w;
            double sum = 0.0;

            for (int i = -r; i <= r; ++i)
                sum += in[std::clamp (i, 0, w - 1)];

            for (int i = 0; i < w; ++i)
            {
                result[i] = (float) (sum / taps);
                sum += in[std::min (i + r + 1, w - 1)];
                sum -= in[std::max (i - r, 0)];
            }
        }
    });

    // Down the columns a band at a time, each column's sum kept as it goes,
    // so that memory is read along the rows; every column adds and takes
    // away the same values in the same order as it would alone.
    constexpr int band = 256;

    parallelForRows ((w + band - 1) / band, (int64_t) band * h * 4, [&] (int begin, int end)
    {
        std::vector<double> sums ((size_t) band);

        for (int b = begin; b < end; ++b)
        {
            const int x0 = b * band, columns = std::min (band, w - x0);
            const auto rowOf = [&] (int y) { return out.data() + (size_t) y * (size_t) w + (size_t) x0; };
            std::fill (sums.begin(), sums.end(), 0.0);

            for (int i = -r; i <= r; ++i)
            {
                const float* in = rowOf (std::clamp (i, 0, h - 1));

                for (int c = 0; c < columns; ++c)
                    sums[(size_t) c] += in[c];
            }

            for (int y = 0; y < h; ++y)
            {
                float* result = plane.data() + (size_t) y * (size_t) w + (size_t) x0;
                const float* enter = rowOf (std::min (y + r + 1, h - 1));
                const float* leave = rowOf (std::max (y - r, 0));

                for (int c = 0; c < columns; ++c)
                {
                    result[c] = (float) (sums[(size_t) c] / taps);
                    sums[(size_t) c] += enter[c];
                    sums[(size_t) c] -= leave[c];
                }
            }
        }
    });
}
