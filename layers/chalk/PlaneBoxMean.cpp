#include "layers/chalk/PlaneBoxMean.h"
#include "foundation/ParallelRows.h"
#include <algorithm>

void chalkgrid::boxMeanOfPlane (std::vector<float>& plane, int w, int h, int r)
{
    if (r < 1 || w < 1 || h < 1)
        return;

    std::vector<float> out (plane.size());

    auto pass = [r] (const float* in, float* result, int n, int stride)
    {
        double sum = 0.0;

        for (int i = -r; i <= r; ++i)
            sum += in[(size_t) std::clamp (i, 0, n - 1) * (size_t) stride];

        for (int i = 0; i < n; ++i)
        {
            result[(size_t) i * (size_t) stride] = (float) (sum / (2 * r + 1));
            sum += in[(size_t) std::min (i + r + 1, n - 1) * (size_t) stride];
            sum -= in[(size_t) std::max (i - r, 0) * (size_t) stride];
        }
    };

    parallelForRows (h, (int64_t) w * 4, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
            pass (plane.data() + (size_t) y * (size_t) w, out.data() + (size_t) y * (size_t) w, w, 1);
    });

    parallelForRows (w, (int64_t) h * 4, [&] (int begin, int end)
    {
        for (int x = begin; x < end; ++x)
            pass (out.data() + x, plane.data() + x, h, w);
    });
}
