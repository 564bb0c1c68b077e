#include "ImageBlurs.h"
#include "BlurPlanes.h"
#include "SxImageRgbaBytes.h"
#include "SxImageAlphaByte.h"
#include "FloatToInt.h"
#include "ParallelRows.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace blurplanes;

namespace
{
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
