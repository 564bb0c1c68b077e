#include "ImageBlurs.h"
#include "BlurPlanes.h"
#include "ParallelRows.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

using namespace blurplanes;

namespace
{
    // Rounded means (sum + n / 2) / n of a box row. For the full window size
    // a table indexed by the sum replaces the division; other counts (near the
    // ends) divide through a reciprocal corrected to the exact quotient.
    struct BoxMeans
    {
        int size;
        std::vector<uint8_t> fullWindow;

        explicit BoxMeans (int boxSize) : size (boxSize)
        {
            // Beyond this the table would cost more than it saves.
            if (boxSize <= 4096)
            {
                fullWindow.resize ((size_t) boxSize * 255 + 1);
                for (size_t v = 0; v < fullWindow.size(); ++v)
                    fullWindow[v] = (uint8_t) ((v + (size_t) (boxSize / 2)) / (size_t) boxSize);
            }
        }

        static int divide (int sum, int n, double reciprocal) noexcept
        {
            const int v = sum + n / 2;
            int q = (int) (v * reciprocal);
            q += (q + 1) * n <= v ? 1 : 0;
            q -= q * n > v ? 1 : 0;
            return q;
        }
    };

    // L values a position, positions back to back: one pixel's channels
    // (L 4), or the pixels of a strip of neighbouring columns (a multiple of
    // 4), each lane summed alone.
    template <int L>
    void boxBlurRun (const BoxMeans& means, int offset, const uint8_t* input, uint8_t* output, int count)
    {
        const int size = means.size;

        if (count <= 0 || size <= 0)
            return;

        // Inputs p - below .. p + above, clipped to the row.
        int below = size / 2, above = size / 2;

        if (size % 2 == 0)
        {
            if (offset < 0)
                below = size / 2 - 1;
            else
                above = size / 2 - 1;
        }

        int sum[L] = {};
        const int firstEnd = std::min (above, count - 1);

        for (int i = 0; i <= firstEnd; ++i)
            for (int k = 0; k < L; ++k)
                sum[k] += input[i * L + k];

        int n = 0;
        double reciprocal = 0.0;

        auto slide = [&] (int p)
        {
            const int entering = p + above, leaving = p - below - 1;

            if (entering < count)
                for (int k = 0; k < L; ++k)
                    sum[k] += input[entering * L + k];

            if (leaving >= 0)
                for (int k = 0; k < L; ++k)
                    sum[k] -= input[leaving * L + k];
        };

        auto writeDivided = [&] (int p)
        {
            const int inside = std::min (p + above, count - 1) - std::max (p - below, 0) + 1;

            if (inside != n)
            {
                n = inside;
                reciprocal = 1.0 / n;
            }

            for (int k = 0; k < L; ++k)
                output[p * L + k] = (uint8_t) BoxMeans::divide (sum[k], n, reciprocal);
        };

        // Whole windows: the entering and leaving pixels both exist.
        const int fullBegin = below + 1, fullEnd = count - above;
        int p = 0;

        writeDivided (0);

        for (p = 1; p < std::min (fullBegin, count); ++p)
        {
            slide (p);
            writeDivided (p);
        }

        if (! means.fullWindow.empty())
        {
            const uint8_t* table = means.fullWindow.data();

            if constexpr (L == 4)
            {
                // One pixel's four sums stay in registers from one position to the next.
                int s0 = sum[0], s1 = sum[1], s2 = sum[2], s3 = sum[3];

                for (; p < fullEnd; ++p)
                {
                    const uint8_t* in = input + (p + above) * 4;
                    const uint8_t* out = input + (p - below - 1) * 4;
                    uint8_t* o = output + p * 4;
                    s0 += in[0] - out[0];
                    s1 += in[1] - out[1];
                    s2 += in[2] - out[2];
                    s3 += in[3] - out[3];
                    o[0] = table[s0];
                    o[1] = table[s1];
                    o[2] = table[s2];
                    o[3] = table[s3];
                }

                sum[0] = s0, sum[1] = s1, sum[2] = s2, sum[3] = s3;
            }

            for (; p < fullEnd; ++p)
            {
                const uint8_t* in = input + (p + above) * L;
                const uint8_t* out = input + (p - below - 1) * L;

                // The sums of a strip's lanes go in vector steps; the look-ups cannot.
                for (int k = 0; k < L; ++k)
                    sum[k] += in[k] - out[k];

                for (int k = 0; k < L; ++k)
                    output[p * L + k] = table[sum[k]];
            }
        }

        for (; p < count; ++p)
        {
            slide (p);
            writeDivided (p);
        }
    }

    void boxBlurRow (const BoxMeans& means, int offset, const uint8_t* input, uint8_t* output, int count)
    {
        boxBlurRun<4> (means, offset, input, output, count);
    }
}

void boxBlurRowRgba (int size, int offset, const uint8_t* input, uint8_t* output, int count)
{
    boxBlurRow (BoxMeans (size), offset, input, output, count);
}

namespace
{
    // L neighbouring values convolved at once: each lane keeps its own sum
    // over the taps in order, so the lanes vectorise without reordering any
    // addition. `input` points at the first tap's values; taps are `stride` apart.
    template <int L>
    LUMIVALE_WIDE_VECTORS
    void convolveInterior (const double* kernel, int n, const double* input, size_t stride, uint8_t* output)
    {
        double acc[L] = {};

        for (int i = 0; i < n; ++i, input += stride)
        {
            const double k = kernel[i];

            for (int j = 0; j < L; ++j)
                acc[j] += k * input[j];
        }

        for (int j = 0; j < L; ++j)
            output[j] = (uint8_t) clampToByte (acc[j] + 0.5);
    }

    // One output position near an end: taps outside are dropped and the rest renormalised.
    void convolveEdge (const double* kernel, int n, const double* input, size_t stride, int count, int p,
                       uint8_t* output, int lanes)
    {
        const int first = p - n / 2;
        double acc[64] = {};
        double used = 0.0;

        for (int i = 0; i < n; ++i)
        {
            const int q = first + i;

            if (q < 0 || q >= count)
                continue;

            const double* in = input + (size_t) q * stride;

            for (int j = 0; j < lanes; ++j)
                acc[j] += kernel[i] * in[j];

            used += kernel[i];
        }

        for (int j = 0; j < lanes; ++j)
            output[j] = (uint8_t) clampToByte (acc[j] / used + 0.5);
    }

    // A run of count positions, `lanes` values each (at most 64), spaced
    // `stride` values apart in the input and `outputStride` bytes in the output.
    // With packedPixels the positions are pixels back to back (stride 4), and
    // interior positions go four at a time.
    void convolveLanes (const double* kernel, int n, const double* input, size_t stride, int count,
                        uint8_t* output, size_t outputStride, int lanes)
    {
        const int centre = n / 2;
        const int interiorBegin = std::min (centre, count);
        const int interiorEnd = std::max (interiorBegin, count - (n - 1 - centre));

        for (int p = 0; p < interiorBegin; ++p)
            convolveEdge (kernel, n, input, stride, count, p, output + (size_t) p * outputStride, lanes);

        int p = interiorBegin;

        if (lanes == 4 && stride == 4 && outputStride == 4)
        {
            for (; p + 4 <= interiorEnd; p += 4)
                convolveInterior<16> (kernel, n, input + (size_t) (p - centre) * 4, 4, output + (size_t) p * 4);
        }

        for (; p < interiorEnd; ++p)
        {
            const double* in = input + (size_t) (p - centre) * stride;
            uint8_t* out = output + (size_t) p * outputStride;

            if (lanes == 64)
                convolveInterior<64> (kernel, n, in, stride, out);
            else if (lanes == 4)
                convolveInterior<4> (kernel, n, in, stride, out);
            else
                for (int j = 0; j < lanes; j += 4)
                    convolveInterior<4> (kernel, n, in + j, stride, out + j);
        }

        for (p = interiorEnd; p < count; ++p)
            convolveEdge (kernel, n, input, stride, count, p, output + (size_t) p * outputStride, lanes);
    }
}

void convolveRowRgba (const double* kernel, int kernelSize, const uint8_t* input, uint8_t* output, int count)
{
    if (count <= 0 || kernelSize <= 0)
        return;

    std::vector<double> values ((size_t) count * 4);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = input[i];

    convolveLanes (kernel, kernelSize, values.data(), 4, count, output, 4, 4);
}

namespace
{
    std::vector<double> makeGaussianKernel (double sigma)
    {
        const double s = std::abs (sigma) + 1.0;
        const int n = std::max (1, 2 * (int) std::ceil (2.0 * s - 0.5) + 1);
        const int c = n / 2;
        const double twoSSquared = 2.0 * s * s;
        std::vector<double> kernel ((size_t) n);

        for (int i = c + 1; i < n; ++i)
        {
            double sum = 0.0;

            for (int m = 1; m <= 50; ++m)
            {
                const double o = (double) (i - c) - 0.5 + 0.02 * m;

                if (o <= 2.0 * s)
                    sum += std::exp (-(o * o) / twoSSquared);
            }

            kernel[(size_t) i] = sum / 50.0;
            kernel[(size_t) (2 * c - i)] = kernel[(size_t) i];
        }

        double centre = 0.0;
        for (int m = 0; m <= 50; ++m)
        {
            const double o = 0.02 * m - 0.5;
            centre += std::exp (-(o * o) / twoSSquared);
        }
        kernel[(size_t) c] = centre / 51.0;

        double total = 0.0;
        for (double k : kernel)
            total += k;

        for (double& k : kernel)
            k /= total;

        return kernel;
    }

    // Blurs the image's rows, then its columns (columns in strips of
    // neighbouring pixels, each strip laid out along the column).
    constexpr int stripPixels = 16;

    void gaussianKernelBlur (const Plane& source, std::vector<uint8_t>& blurred, const std::vector<double>& kernel)
    {
        const int W = source.width, H = source.height, n = (int) kernel.size();
        blurred.assign ((size_t) W * H * 4, 0);

        parallelForRows (H, (int64_t) W * n, [&] (int begin, int end)
        {
            std::vector<double> values ((size_t) W * 4);

            for (int y = begin; y < end; ++y)
            {
                const uint8_t* in = source.row (y);
                for (size_t i = 0; i < values.size(); ++i)
                    values[i] = in[i];

                convolveLanes (kernel.data(), n, values.data(), 4, W, blurred.data() + (size_t) y * W * 4, 4, 4);
            }
        });

        const int numStrips = (W + stripPixels - 1) / stripPixels;

        parallelForRows (numStrips, (int64_t) stripPixels * H * n, [&] (int begin, int end)
        {
            std::vector<double> strip ((size_t) H * stripPixels * 4);
            std::vector<uint8_t> result ((size_t) H * stripPixels * 4);

            for (int s = begin; s < end; ++s)
            {
                const int x0 = s * stripPixels, lanes = std::min (stripPixels, W - x0) * 4;

                for (int y = 0; y < H; ++y)
                {
                    const uint8_t* in = blurred.data() + ((size_t) y * W + (size_t) x0) * 4;
                    for (int j = 0; j < lanes; ++j)
                        strip[(size_t) y * (size_t) lanes + (size_t) j] = in[j];
                }

                convolveLanes (kernel.data(), n, strip.data(), (size_t) lanes, H, result.data(), (size_t) lanes, lanes);

                for (int y = 0; y < H; ++y)
                    std::memcpy (blurred.data() + ((size_t) y * W + (size_t) x0) * 4, result.data() + (size_t) y * (size_t) lanes,
                                 (size_t) lanes);
            }
        });
    }

    // Each run of finished columns of the blur: its first column, its width,
    // its top row's bytes and the step from one row to the next.
    using BlurredColumns = std::function<void (int x0, int columns, const uint8_t* blurred, size_t rowStep)>;

    // Large sigmas: three box passes along rows, then along columns; each
    // strip of columns goes to `finished` as soon as it is done, while it is
    // still in the cache.
    void gaussianBoxBlur (const Plane& source, double sigma, const BlurredColumns& finished)
    {
        const int W = source.width, H = source.height;
        int d = truncToInt (sigma * 3.0 * 2.5066282749176025 * 0.25 + 0.5);

        // A window twice the image covers every row whole; keep the parity that picks the passes.
        const int limit = 2 * std::max (W, H) + 4;
        if (d > limit)
            d = limit + (d & 1);

        const int b = d % 2 == 0 ? 1 : 0;

        // Every byte is written by the row passes: no clearing first.
        std::unique_ptr<uint8_t[]> rows (new (std::nothrow) uint8_t[(size_t) W * H * 4]);

        if (rows == nullptr)
            return;

        uint8_t* const blurred = rows.get();

        const BoxMeans first (d), last (d + b);

        auto threePasses = [&] (uint8_t* line, uint8_t* spare, int count)
        {
            boxBlurRow (first, -b, line, spare, count);
            boxBlurRow (first, b, spare, line, count);
            std::memcpy (spare, line, (size_t) count * 4);
            boxBlurRow (last, 0, spare, line, count);
        };

        parallelForRows (H, (int64_t) W * 6, [&] (int begin, int end)
        {
            std::vector<uint8_t> spare ((size_t) W * 4);

            for (int y = begin; y < end; ++y)
            {
                uint8_t* line = blurred + (size_t) y * W * 4;
                std::memcpy (line, source.row (y), (size_t) W * 4);
                threePasses (line, spare.data(), W);
            }
        });

        // Whole strips go down their columns all at once, a row of the strip
        // a position; a narrower last strip goes a column at a time.
        parallelForRows ((W + stripPixels - 1) / stripPixels, (int64_t) stripPixels * H * 6, [&] (int begin, int end)
        {
            constexpr int stripBytes = stripPixels * 4;
            std::vector<uint8_t> strip ((size_t) H * stripBytes), spare ((size_t) H * stripBytes);

            for (int s = begin; s < end; ++s)
            {
                const int x0 = s * stripPixels;
                uint8_t* corner = blurred + (size_t) x0 * 4;
                const size_t rowBytes = (size_t) W * 4;

                if (x0 + stripPixels <= W)
                {
                    for (int y = 0; y < H; ++y)
                        std::memcpy (&strip[(size_t) y * stripBytes], corner + (size_t) y * rowBytes, stripBytes);

                    boxBlurRun<stripBytes> (first, -b, strip.data(), spare.data(), H);
                    boxBlurRun<stripBytes> (first, b, spare.data(), strip.data(), H);
                    boxBlurRun<stripBytes> (last, 0, strip.data(), spare.data(), H);
                    finished (x0, stripPixels, spare.data(), stripBytes);
                    continue;
                }

                for (int x = x0; x < W; ++x)
                {
                    const uint8_t* top = blurred + (size_t) x * 4;

                    for (int y = 0; y < H; ++y)
                        std::memcpy (&strip[(size_t) y * 4], top + (size_t) y * rowBytes, 4);

                    threePasses (strip.data(), spare.data(), H);
                    finished (x, 1, strip.data(), 4);
                }
            }
        });
    }
}

void gaussianBlurRgba (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, double sigma, double amount)
{
    if (! source.hasPixels() || ! target.hasPixels())
        return;

    // A sigma that is not a number blurs as little as sigma 0.
    if (std::isnan (sigma) || sigma == -HUGE_VAL)
        sigma = 0.0;

    // Sharpened into the target (which may be the source itself: each byte
    // is read before it is written, and only once the blur is done with it).
    const int W = std::min (source.width, target.width), H = std::min (source.height, target.height);
    const SharpenTable table (amount);

    auto sharpen = [&] (int y, int x0, int columns, const uint8_t* g)
    {
        const uint8_t* o = source.getRow (y) + (size_t) x0 * 4;
        uint8_t* out = target.getRow (y) + (size_t) x0 * 4;

        for (int i = 0; i < columns * 4; ++i)
            out[i] = table.at (o[i], g[i]);
    };

    const Plane src = planeOf (source);

    if (sigma >= 10.0)
    {
        // The rows of the source are all blurred before the first column is done.
        gaussianBoxBlur (src, sigma, [&] (int x0, int columns, const uint8_t* blurred, size_t rowStep)
        {
            const int inside = std::min (columns, W - x0);

            for (int y = 0; y < H && inside > 0; ++y)
                sharpen (y, x0, inside, blurred + (size_t) y * rowStep);
        });

        return;
    }

    std::vector<uint8_t> blurred;
    gaussianKernelBlur (src, blurred, makeGaussianKernel (sigma));

    parallelForRows (H, W * 4, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
            sharpen (y, 0, W, blurred.data() + (size_t) y * (size_t) source.width * 4);
    });
}
