#include "ImageBlurs.h"
#include "SxImageRgbaBytes.h"
#include "SxImageAlphaByte.h"
#include "FloatToInt.h"
#include "ParallelRows.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// Kernel loops get an AVX2 version chosen at start-up where the processor has
// it; no fused multiply-add is enabled, so every sum rounds exactly as before.
#if defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__)
 #define LUMIVALE_WIDE_VECTORS __attribute__ ((target_clones ("avx2", "default")))
#else
 #define LUMIVALE_WIDE_VECTORS
#endif

namespace
{
    // A view of an image's bytes; pixels are bytesPerPixel wide, rows back to back.
    struct Plane
    {
        uint8_t* pixels;
        int width, height, bytesPerPixel;

        uint8_t* row (int y) const noexcept { return pixels + (size_t) y * (size_t) width * (size_t) bytesPerPixel; }
    };

    Plane planeOf (const SxImageRgbaBytes& image) noexcept { return { image.pixels, image.width, image.height, 4 }; }
    Plane planeOf (const SxImageAlphaByte& image) noexcept { return { image.pixels, image.width, image.height, 1 }; }

    // The pixels of the area common to both, copied to the same coordinates.
    void copyCommonArea (const Plane& source, const Plane& target)
    {
        if (source.pixels == nullptr || target.pixels == nullptr || source.pixels == target.pixels)
            return;

        const int w = std::min (source.width, target.width), h = std::min (source.height, target.height);

        for (int y = 0; y < h; ++y)
            std::memcpy (target.row (y), source.row (y), (size_t) w * (size_t) source.bytesPerPixel);
    }

    // The bytes of a plane kept aside, for operations whose source is also their target.
    struct PrivateCopy
    {
        std::vector<uint8_t> bytes;
        Plane plane;

        PrivateCopy (const Plane& p)
            : bytes (p.pixels, p.pixels + (size_t) p.width * (size_t) p.height * (size_t) p.bytesPerPixel),
              plane { bytes.data(), p.width, p.height, p.bytesPerPixel }
        {
        }
    };

    //==============================================================================
    // Running-sum box blurs: one pass down the image keeps a sum per column
    // (add row y + r, remove row y - r - 1), one pass along each row slides a
    // sum over the column sums. The sums are whole numbers kept exactly, so a
    // uniform picture stays uniform at any radius and the mean is the true
    // truncated mean. For radii below 128 (sums below 2^24) this is the same
    // byte a single-precision running sum would give.
    using Sum = int64_t;

    // Quotients of whole numbers far below 2^53: the double division truncates
    // to the exact integer quotient, and is much cheaper than an integer one.
    inline int meanOf (Sum sum, Sum count) noexcept
    {
        return clampToByte ((double) sum / (double) count);
    }

    // The window's pixel count changes only near the edges: its quotients go
    // through a reciprocal, corrected to the exact truncated quotient.
    struct WindowCount
    {
        Sum count = 0;
        double inverse = 0.0;
        float countAsFloat = 0.0f;

        void set (Sum n) noexcept
        {
            if (n != count)
            {
                count = n;
                inverse = 1.0 / (double) n;
                countAsFloat = (float) n;
            }
        }

        int mean (Sum sum) const noexcept
        {
            Sum q = (Sum) ((double) sum * inverse);
            q += (q + 1) * count <= sum ? 1 : 0;
            q -= q * count > sum ? 1 : 0;
            return (int) q;
        }
    };

    struct PlainSums1
    {
        using SumType = Sum;
        static constexpr int bytesPerPixel = 1, numSums = 1;
        static void add (const uint8_t* p, Sum* s) noexcept    { s[0] += p[0]; }
        static void remove (const uint8_t* p, Sum* s) noexcept { s[0] -= p[0]; }
        static void write (const Sum* h, const WindowCount& n, uint8_t* out) noexcept { out[0] = (uint8_t) n.mean (h[0]); }
    };

    struct PlainSums4
    {
        using SumType = Sum;
        static constexpr int bytesPerPixel = 4, numSums = 4;

        static void add (const uint8_t* p, Sum* s) noexcept
        {
            for (int k = 0; k < 4; ++k)
                s[k] += p[k];
        }

        static void remove (const uint8_t* p, Sum* s) noexcept
        {
            for (int k = 0; k < 4; ++k)
                s[k] -= p[k];
        }

        static void write (const Sum* h, const WindowCount& n, uint8_t* out) noexcept
        {
            for (int k = 0; k < 4; ++k)
                out[k] = (uint8_t) n.mean (h[k]);
        }
    };

    // Windows of at most 255 x 255 pixels (radius below 128): the sums fit 32
    // bits and below 2^24, so a single-precision division of them truncates to
    // the exact quotient (the quotient's distance to the next whole number,
    // at least 1 / count, exceeds the division's rounding), four channels at once.
    using SmallSum = int32_t;
    typedef int32_t Ints4 __attribute__ ((vector_size (16)));
    typedef float Floats4 __attribute__ ((vector_size (16)));

    struct SmallPlainSums1
    {
        using SumType = SmallSum;
        static constexpr int bytesPerPixel = 1, numSums = 1;
        static void add (const uint8_t* p, SmallSum* s) noexcept    { s[0] += p[0]; }
        static void remove (const uint8_t* p, SmallSum* s) noexcept { s[0] -= p[0]; }

        static void write (const SmallSum* h, const WindowCount& n, uint8_t* out) noexcept
        {
            out[0] = (uint8_t) (int) ((float) h[0] / n.countAsFloat);
        }
    };

    struct SmallPlainSums4
    {
        using SumType = SmallSum;
        static constexpr int bytesPerPixel = 4, numSums = 4;

        static void add (const uint8_t* p, SmallSum* s) noexcept
        {
            for (int k = 0; k < 4; ++k)
                s[k] += p[k];
        }

        static void remove (const uint8_t* p, SmallSum* s) noexcept
        {
            for (int k = 0; k < 4; ++k)
                s[k] -= p[k];
        }

        static void write (const SmallSum* h, const WindowCount& n, uint8_t* out) noexcept
        {
            Ints4 sums;
            std::memcpy (&sums, h, sizeof (sums));
            const Floats4 count = { n.countAsFloat, n.countAsFloat, n.countAsFloat, n.countAsFloat };
            const Ints4 means = __builtin_convertvector (__builtin_convertvector (sums, Floats4) / count, Ints4);

            for (int k = 0; k < 4; ++k)
                out[k] = (uint8_t) means[k];
        }
    };

    // Sums: alpha, and each colour x alpha. Alpha is the box mean (transparent
    // pixels count); each colour is the alpha-weighted mean of the window, 0
    // where the window holds no visible pixel.
    struct AlphaWeightedSums
    {
        using SumType = Sum;
        static constexpr int bytesPerPixel = 4, numSums = 4;

        static void add (const uint8_t* p, Sum* s) noexcept
        {
            const int a = p[0];
            s[0] += a;
            s[1] += p[1] * a;
            s[2] += p[2] * a;
            s[3] += p[3] * a;
        }

        static void remove (const uint8_t* p, Sum* s) noexcept
        {
            const int a = p[0];
            s[0] -= a;
            s[1] -= p[1] * a;
            s[2] -= p[2] * a;
            s[3] -= p[3] * a;
        }

        static void write (const Sum* h, const WindowCount& n, uint8_t* out) noexcept
        {
            out[0] = (uint8_t) n.mean (h[0]);

            for (int k = 1; k < 4; ++k)
                out[k] = h[0] > 0 ? (uint8_t) meanOf (h[k], h[0]) : 0;
        }
    };

    template <class Sums>
    void runBoxBlur (const Plane& source, const Plane& target, int r)
    {
        constexpr int S = Sums::numSums, B = Sums::bytesPerPixel;
        const int W = std::min (source.width, target.width);
        const int H = std::min (source.height, target.height);

        if (W <= 0 || H <= 0)
            return;

        // Beyond the image size a larger radius adds and removes nothing more.
        r = std::min (r, std::max (W, H));

        // Sums are exact, so bands of rows can run on their own, each starting
        // from the column sums of its first row's window. Bands of at least 4r
        // rows keep that start-up below half the band's column work.
        const int bandRows = std::max (64, 4 * r);
        const int numBands = (H + bandRows - 1) / bandRows;

        // Every band starts afresh, whichever thread runs it, so the result
        // never depends on how the bands were shared out.
        using ColumnSum = typename Sums::SumType;

        auto runBand = [&] (int band, std::vector<ColumnSum>& columnSums)
        {
            std::fill (columnSums.begin(), columnSums.end(), 0);
            const int y0 = band * bandRows, y1 = std::min (H, y0 + bandRows);

            // The band's first row starts from its whole window; later rows slide it.
            const int firstRow = std::max (0, y0 - r), lastRow = std::min (H - 1, y0 + r);
            for (int y = firstRow; y <= lastRow; ++y)
            {
                const uint8_t* in = source.row (y);

                for (int c = 0; c < W; ++c)
                    Sums::add (in + c * B, &columnSums[(size_t) c * S]);
            }

            Sum rowsInWindow = lastRow - firstRow + 1;

            for (int y = y0; y < y1; ++y)
            {
                if (y > y0 && y + r < H)
                {
                    const uint8_t* in = source.row (y + r);

                    for (int c = 0; c < W; ++c)
                        Sums::add (in + c * B, &columnSums[(size_t) c * S]);

                    ++rowsInWindow;
                }

                if (y > y0 && y - r - 1 >= 0)
                {
                    const uint8_t* in = source.row (y - r - 1);

                    for (int c = 0; c < W; ++c)
                        Sums::remove (in + c * B, &columnSums[(size_t) c * S]);

                    --rowsInWindow;
                }

                const ColumnSum* sums = columnSums.data();
                uint8_t* out = target.row (y);
                alignas (16) ColumnSum h[S] = {};
                int columnsInWindow = 0;
                WindowCount window;

                // Columns 0 .. r - 1 enter before the first pixel.
                for (int c = 0; c < std::min (r, W); ++c, ++columnsInWindow)
                    for (int k = 0; k < S; ++k)
                        h[k] += sums[(size_t) c * S + (size_t) k];

                for (int x = 0; x < W; ++x)
                {
                    if (x + r < W)
                    {
                        for (int k = 0; k < S; ++k)
                            h[k] += sums[(size_t) (x + r) * S + (size_t) k];

                        ++columnsInWindow;
                    }

                    if (x - r - 1 >= 0)
                    {
                        for (int k = 0; k < S; ++k)
                            h[k] -= sums[(size_t) (x - r - 1) * S + (size_t) k];

                        --columnsInWindow;
                    }

                    window.set (rowsInWindow * columnsInWindow);
                    Sums::write (h, window, out + x * B);
                }
            }
        };

        parallelForRows (numBands, (int64_t) bandRows * W * S, [&] (int firstBand, int endBand)
        {
            std::vector<ColumnSum> columnSums ((size_t) W * S);

            for (int band = firstBand; band < endBand; ++band)
                runBand (band, columnSums);
        });
    }

    template <class Sums, class SmallSums = Sums>
    void boxBlurPlanes (const Plane& source, const Plane& target, float radius)
    {
        if (source.pixels == nullptr || target.pixels == nullptr)
            return;

        // (0.5 <= radius < 1 copies although it would round to 1.)
        if (! (radius >= 1.0f))
        {
            copyCommonArea (source, target);
            return;
        }

        const int r = truncToInt (radius + 0.5f);

        std::unique_ptr<PrivateCopy> kept;

        if (source.pixels == target.pixels)
            kept = std::make_unique<PrivateCopy> (source);

        const Plane& from = kept != nullptr ? kept->plane : source;

        if (r <= 127)
            runBoxBlur<SmallSums> (from, target, r);
        else
            runBoxBlur<Sums> (from, target, r);
    }
}

void boxBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius)
{
    boxBlurPlanes<PlainSums4, SmallPlainSums4> (planeOf (source), planeOf (target), radius);
}

void boxBlurRgbaAlphaWeighted (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius)
{
    boxBlurPlanes<AlphaWeightedSums> (planeOf (source), planeOf (target), radius);
}

void boxBlurAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius)
{
    boxBlurPlanes<PlainSums1, SmallPlainSums1> (planeOf (source), planeOf (target), radius);
}

//==============================================================================
namespace
{
    // From a radius of 3 on, two box passes of half the radius; below, the
    // blur of the whole part of the radius moved towards that of the next
    // whole radius by the fraction.
    template <class Image>
    void fractionalBoxBlurWith (const Image& source, Image& target, float radius,
                                void (*boxBlur) (const Image&, Image&, float),
                                void (*blendTowards) (Image&, const Image&, float))
    {
        if (! source.hasPixels() || ! target.hasPixels())
            return;

        if (! (radius > 0.0f))
        {
            copyCommonArea (planeOf (source), planeOf (target));
            return;
        }

        if (radius >= 3.0f)
        {
            boxBlur (source, target, radius * 0.5f);
            boxBlur (target, target, radius * 0.5f);
            return;
        }

        const float ceiling = std::ceil (radius);
        const float f = 1.0f - (ceiling - radius);

        if (f == 1.0f)
        {
            boxBlur (source, target, radius);
            return;
        }

        // The ceiling blur reads the source before the target (maybe the same image) changes.
        Image upper (source);
        boxBlur (upper, upper, ceiling);
        boxBlur (source, target, (float) (int) radius);
        blendTowards (target, upper, f);
    }

    void blendTowards (SxImageRgbaBytes& blurred, const SxImageRgbaBytes& upper, float f)
    {
        blurred.blendWith (upper, f);
    }

    void blendTowards (SxImageAlphaByte& blurred, const SxImageAlphaByte& upper, float f)
    {
        const int m = (int) (f * 256.0f);
        const int w = std::min (blurred.width, upper.width), h = std::min (blurred.height, upper.height);

        for (int y = 0; y < h; ++y)
        {
            uint8_t* t = blurred.getRow (y);
            const uint8_t* u = upper.getRow (y);

            for (int x = 0; x < w; ++x)
                t[x] = (uint8_t) ((t[x] * (256 - m) + u[x] * m + 127) >> 8);
        }
    }
}

void fractionalBoxBlur (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius)
{
    fractionalBoxBlurWith (source, target, radius, boxBlurRgba, blendTowards);
}

void fractionalBoxBlurAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius)
{
    fractionalBoxBlurWith (source, target, radius, boxBlurAlpha, blendTowards);
}

//==============================================================================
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

    void boxBlurRow (const BoxMeans& means, int offset, const uint8_t* input, uint8_t* output, int count)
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

        int sum[4] = { 0, 0, 0, 0 };
        const int firstEnd = std::min (above, count - 1);

        for (int i = 0; i <= firstEnd; ++i)
            for (int k = 0; k < 4; ++k)
                sum[k] += input[i * 4 + k];

        int n = 0;
        double reciprocal = 0.0;

        auto slide = [&] (int p)
        {
            const int entering = p + above, leaving = p - below - 1;

            if (entering < count)
                for (int k = 0; k < 4; ++k)
                    sum[k] += input[entering * 4 + k];

            if (leaving >= 0)
                for (int k = 0; k < 4; ++k)
                    sum[k] -= input[leaving * 4 + k];
        };

        auto writeDivided = [&] (int p)
        {
            const int inside = std::min (p + above, count - 1) - std::max (p - below, 0) + 1;

            if (inside != n)
            {
                n = inside;
                reciprocal = 1.0 / n;
            }

            for (int k = 0; k < 4; ++k)
                output[p * 4 + k] = (uint8_t) BoxMeans::divide (sum[k], n, reciprocal);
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

            for (; p < fullEnd; ++p)
            {
                const uint8_t* in = input + (p + above) * 4;
                const uint8_t* out = input + (p - below - 1) * 4;

                for (int k = 0; k < 4; ++k)
                {
                    sum[k] += in[k] - out[k];
                    output[p * 4 + k] = table[sum[k]];
                }
            }
        }

        for (; p < count; ++p)
        {
            slide (p);
            writeDivided (p);
        }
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
    // trunc (o + (o - g) x amount) limited to 0..255, for every pair of bytes.
    struct SharpenTable
    {
        std::vector<uint8_t> values;

        explicit SharpenTable (double amount) : values (256 * 256)
        {
            for (int o = 0; o < 256; ++o)
                for (int g = 0; g < 256; ++g)
                    values[(size_t) (o * 256 + g)] = (uint8_t) clampToByte ((double) o + ((double) o - (double) g) * amount);
        }

        uint8_t at (int o, int g) const noexcept { return values[(size_t) (o * 256 + g)]; }
    };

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

    // Large sigmas: three box passes along rows, then along columns.
    void gaussianBoxBlur (const Plane& source, std::vector<uint8_t>& blurred, double sigma)
    {
        const int W = source.width, H = source.height;
        int d = truncToInt (sigma * 3.0 * 2.5066282749176025 * 0.25 + 0.5);

        // A window twice the image covers every row whole; keep the parity that picks the passes.
        const int limit = 2 * std::max (W, H) + 4;
        if (d > limit)
            d = limit + (d & 1);

        const int b = d % 2 == 0 ? 1 : 0;
        blurred.assign ((size_t) W * H * 4, 0);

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
                uint8_t* line = blurred.data() + (size_t) y * W * 4;
                std::memcpy (line, source.row (y), (size_t) W * 4);
                threePasses (line, spare.data(), W);
            }
        });

        parallelForRows ((W + stripPixels - 1) / stripPixels, (int64_t) stripPixels * H * 6, [&] (int begin, int end)
        {
            std::vector<uint8_t> column ((size_t) H * 4), spare ((size_t) H * 4);

            for (int x = begin * stripPixels; x < std::min (W, end * stripPixels); ++x)
            {
                for (int y = 0; y < H; ++y)
                    std::memcpy (&column[(size_t) y * 4], blurred.data() + ((size_t) y * W + (size_t) x) * 4, 4);

                threePasses (column.data(), spare.data(), H);

                for (int y = 0; y < H; ++y)
                    std::memcpy (blurred.data() + ((size_t) y * W + (size_t) x) * 4, &column[(size_t) y * 4], 4);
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

    const Plane src = planeOf (source);
    std::vector<uint8_t> blurred;

    if (sigma < 10.0)
        gaussianKernelBlur (src, blurred, makeGaussianKernel (sigma));
    else
        gaussianBoxBlur (src, blurred, sigma);

    // The source and the blur are both whole now: sharpen into the target
    // (which may be the source itself: each byte is read before it is written).
    const int W = std::min (source.width, target.width), H = std::min (source.height, target.height);
    const SharpenTable table (amount);

    parallelForRows (H, W * 4, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            const uint8_t* o = source.getRow (y);
            const uint8_t* g = blurred.data() + (size_t) y * (size_t) source.width * 4;
            uint8_t* out = target.getRow (y);

            for (int i = 0; i < W * 4; ++i)
                out[i] = table.at (o[i], g[i]);
        }
    });
}

void unsharpMaskAlpha (SxImageAlphaByte& target, const SxImageAlphaByte& source, double radius, double amount)
{
    if (! source.hasPixels() || ! target.hasPixels())
        return;

    std::unique_ptr<PrivateCopy> original;
    Plane src = planeOf (source);

    if (&source == &target)
    {
        original = std::make_unique<PrivateCopy> (src);
        src = original->plane;
    }

    boxBlurPlanes<PlainSums1, SmallPlainSums1> (src, planeOf (target), (float) (radius * 1.75));

    const int W = std::min (src.width, target.width), H = std::min (src.height, target.height);
    const SharpenTable table (amount);

    parallelForRows (H, W, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            const uint8_t* o = src.row (y);
            uint8_t* g = target.getRow (y);

            for (int x = 0; x < W; ++x)
                g[x] = table.at (o[x], g[x]);
        }
    });
}
