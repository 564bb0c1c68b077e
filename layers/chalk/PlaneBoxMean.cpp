#include "layers/chalk/PlaneBoxMean.h"
#include "foundation/ParallelRows.h"
#include <algorithm>
#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
    // The row pass over `count` rows side by side: each row's running sum is
    // a chain of dependent additions, so several rows are interleaved for the
    // processor to overlap them. Each row's sum takes the same values in the
    // same order as it would alone.
    template <int count>
    void meanRows (const float* in, float* out, int w, int r, double taps)
    {
        double sum[count] = {};

        for (int n = 0; n < count; ++n)
            for (int i = -r; i <= r; ++i)
                sum[n] += in[(size_t) n * (size_t) w + (size_t) std::clamp (i, 0, w - 1)];

        for (int i = 0; i < w; ++i)
        {
            const size_t enter = (size_t) std::min (i + r + 1, w - 1), leave = (size_t) std::max (i - r, 0);

            #pragma GCC unroll 4
            for (int n = 0; n < count; ++n)
            {
                const size_t row = (size_t) n * (size_t) w;
                out[row + (size_t) i] = (float) (sum[n] / taps);
                sum[n] += in[row + enter];
                sum[n] -= in[row + leave];
            }
        }
    }

    // One row of the column pass: each column's mean written, then its sum
    // moved on by one row (two columns at a time where the processor can).
    void meanColumnsStep (double* sums, float* result, const float* enter, const float* leave, int columns, double taps)
    {
        int c = 0;

       #if defined (__SSE2__)
        const __m128d divisor = _mm_set1_pd (taps);

        for (; c + 2 <= columns; c += 2)
        {
            __m128d s = _mm_loadu_pd (sums + c);
            _mm_storel_pi (reinterpret_cast<__m64*> (result + c), _mm_cvtpd_ps (_mm_div_pd (s, divisor)));
            s = _mm_add_pd (s, _mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (enter + c)))));
            s = _mm_sub_pd (s, _mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (leave + c)))));
            _mm_storeu_pd (sums + c, s);
        }
       #endif

        for (; c < columns; ++c)
        {
            result[c] = (float) (sums[c] / taps);
            sums[c] += enter[c];
            sums[c] -= leave[c];
        }
    }
}

void chalkgrid::boxMeanOfPlane (std::vector<float>& plane, int w, int h, int r)
{
    if (r < 1 || w < 1 || h < 1)
        return;

    std::vector<float> out (plane.size());
    const double taps = 2 * r + 1;

    parallelForRows (h, (int64_t) w * 4, [&] (int begin, int end)
    {
        int y = begin;

        for (; y + 4 <= end; y += 4)
            meanRows<4> (plane.data() + (size_t) y * (size_t) w, out.data() + (size_t) y * (size_t) w, w, r, taps);

        for (; y < end; ++y)
            meanRows<1> (plane.data() + (size_t) y * (size_t) w, out.data() + (size_t) y * (size_t) w, w, r, taps);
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
                meanColumnsStep (sums.data(), plane.data() + (size_t) y * (size_t) w + (size_t) x0,
                                 rowOf (std::min (y + r + 1, h - 1)), rowOf (std::max (y - r, 0)), columns, taps);
        }
    });
}
