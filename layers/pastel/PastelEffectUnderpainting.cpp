#include "layers/pastel/PastelEffectUnderpainting.h"
#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/pastel/PastelKeptImage.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageRgbaBytes.h"
#include "gpu/GPUImageSinglePassBilateralFilter.h"
#include "gpu/TiledImageJobs.h"
#include <juce_core/juce_core.h>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
    using ImagePtr = SxOwned<SxImageRgbaBytes>;
    typedef float Floats4 __attribute__ ((vector_size (16)));
    typedef uint8_t Bytes4 __attribute__ ((vector_size (4)));

    // The four bytes of a pixel as floats, in their order.
    inline Floats4 bytesToFloats (const uint8_t* pixel) noexcept
    {
       #if defined (__SSE2__)
        // Widened in registers: the compiler converts a byte vector one lane at a time.
        int32_t word;
        std::memcpy (&word, pixel, 4);
        const __m128i zero = _mm_setzero_si128();
        const __m128i lanes = _mm_unpacklo_epi16 (_mm_unpacklo_epi8 (_mm_cvtsi32_si128 (word), zero), zero);
        return (Floats4) _mm_cvtepi32_ps (lanes);
       #else
        Bytes4 bytes;
        std::memcpy (&bytes, pixel, 4);
        return __builtin_convertvector (bytes, Floats4);
       #endif
    }

    // The four low-resolution columns (or rows) around each full-resolution
    // one, with their spatial weights.
    struct Taps
    {
        std::array<int, 4> index;
        std::array<float, 4> weight;
    };

    std::vector<Taps> makeTaps (int fullSize, int lowSize)
    {
        constexpr double sigma = 1.0; // in low-resolution pixels
        std::vector<Taps> taps ((size_t) fullSize);
        const double ratio = (double) lowSize / (double) fullSize;

        for (int x = 0; x < fullSize; ++x)
        {
            const double u = ((double) x + 0.5) * ratio - 0.5;
            const int base = (int) std::floor (u) - 1;
            auto& t = taps[(size_t) x];

            for (int k = 0; k < 4; ++k)
            {
                const int q = base + k;
                const double d = (double) q - u;
                t.index[(size_t) k] = juce::jlimit (0, lowSize - 1, q);
                t.weight[(size_t) k] = (float) std::exp (-d * d / (2.0 * sigma * sigma));
            }
        }

        return taps;
    }

    // The bilateral filter at `count` neighbouring pixels from (x, y) of the
    // padded picture: each pixel's sums are made tap by tap in the same
    // order, but several pixels at once, so that no sum waits on its last step.
    template <int count>
    void filterPixels (const uint8_t* padded, const Floats4* values, int paddedWidth, int reach, int taps,
                       const float* weightsByTap, int x, int y, uint8_t* out)
    {
        const uint8_t* centre = padded + ((size_t) (y + reach) * (size_t) paddedWidth + (size_t) (x + reach)) * 4;
        int c1[count], c2[count], c3[count];
        Floats4 sum[count] = {}, weights[count] = {};

        #pragma GCC unroll 4
        for (int p = 0; p < count; ++p)
        {
            c1[p] = 255 + centre[p * 4 + 1];
            c2[p] = 255 + centre[p * 4 + 2];
            c3[p] = 255 + centre[p * 4 + 3];
        }

        for (int j = 0; j < taps; ++j)
        {
            const size_t first = (size_t) (y + j) * (size_t) paddedWidth + (size_t) x;
            const uint8_t* t = padded + first * 4;
            const Floats4* v = values + first;

            for (int i = 0; i < taps; ++i, t += 4, ++v, weightsByTap += 511)
            {
                // Unrolled, so that the sums stay in registers.
                #pragma GCC unroll 4
                for (int p = 0; p < count; ++p)
                {
                    // Lanes 1 to 3 are red, green and blue; alpha in lane 0
                    // has no weight.
                    const uint8_t* q = t + p * 4;
                    const Floats4 w = { 0.0f, weightsByTap[c1[p] - q[1]], weightsByTap[c2[p] - q[2]],
                                        weightsByTap[c3[p] - q[3]] };
                    sum[p] += w * v[p];
                    weights[p] += w;
                }
            }
        }

        // The centre's own weight is never 0, so neither is the sum of weights.
        for (int p = 0; p < count; ++p, out += 4)
        {
            out[0] = 255;

            for (int k = 1; k < 4; ++k)
                out[k] = (uint8_t) juce::jlimit (0, 255, (int) (sum[p][k] / weights[p][k] + 0.5f));
        }
    }

    // One pass of the bilateral filter over a window of taps x taps pixels,
    // on the CPU: the reduced picture is small, and read byte by byte its
    // weights come from a table of spatial x range weights by tap and byte
    // difference instead of an exponential a tap. Pixels beyond the border
    // repeat the edge, as the texture clamps there.
    void bilateralPass (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, int taps,
                        const std::vector<float>& weightsByTap)
    {
        const int width = source.width, height = source.height, reach = taps / 2;
        const int paddedWidth = width + 2 * reach;
        const size_t paddedPixels = (size_t) paddedWidth * (size_t) (height + 2 * reach);
        std::vector<uint8_t> padded (paddedPixels * 4);

        for (int y = 0; y < height + 2 * reach; ++y)
        {
            const uint8_t* row = source.getRow (juce::jlimit (0, height - 1, y - reach));
            uint8_t* out = padded.data() + (size_t) y * (size_t) paddedWidth * 4;

            for (int x = 0; x < paddedWidth; ++x)
                std::memcpy (out + x * 4, row + juce::jlimit (0, width - 1, x - reach) * 4, 4);
        }

        // Each pixel's bytes as floats once, rather than once for every window it falls in.
        std::vector<Floats4> values (paddedPixels);

        for (size_t i = 0; i < paddedPixels; ++i)
            values[i] = bytesToFloats (padded.data() + i * 4);

        parallelForRows (height, (int64_t) width * taps * taps * 4, [&] (int begin, int end)
        {
            for (int y = begin; y < end; ++y)
            {
                uint8_t* out = target.getRow (y);
                int x = 0;

                for (; x + 2 <= width; x += 2)
                    filterPixels<2> (padded.data(), values.data(), paddedWidth, reach, taps, weightsByTap.data(), x, y, out + x * 4);

                for (; x < width; ++x)
                    filterPixels<1> (padded.data(), values.data(), paddedWidth, reach, taps, weightsByTap.data(), x, y, out + x * 4);
            }
        });
    }
}

void smoothBilateralOnCpu (SxImageRgbaBytes& image, int passes, int taps)
{
    if (! image.hasPixels() || passes <= 0 || taps <= 0 || taps % 2 == 0)
        return;

    // Indexed by the difference of two bytes plus 255.
    std::array<float, 511> range {};
    const double rangeSigma = (double) (0.09f + 0.005f);

    for (int d = -255; d < 256; ++d)
    {
        const double v = (double) d / 255.0;
        range[(size_t) (d + 255)] = (float) std::exp (-v * v / (rangeSigma * rangeSigma));
    }

    const double sigma = 18.0 * taps / GPUImageSinglePassBilateralFilter::fullWindowTaps;
    const double centre = (taps - 1) * 0.5;
    std::vector<float> spatial ((size_t) (taps * taps));

    for (int j = 0; j < taps; ++j)
        for (int i = 0; i < taps; ++i)
        {
            const double fi = i - centre, fj = j - centre;
            spatial[(size_t) (j * taps + i)] = (float) std::exp (-(fi * fi + fj * fj) / (2.0 * sigma * sigma));
        }

    // Each tap's spatial weight times every range weight, the products the
    // pass would form tap by tap.
    std::vector<float> weightsByTap ((size_t) (taps * taps) * range.size());

    for (size_t k = 0; k < spatial.size(); ++k)
        for (size_t d = 0; d < range.size(); ++d)
            weightsByTap[k * range.size() + d] = spatial[k] * range[d];

    ImagePtr other (new SxImageRgbaBytes (image.width, image.height));

    if (! other->hasPixels())
        return;

    SxImageRgbaBytes* from = &image;
    SxImageRgbaBytes* to = other.get();

    for (int p = 0; p < passes; ++p)
    {
        bilateralPass (*from, *to, taps, weightsByTap);
        std::swap (from, to);
    }

    if (from != &image)
        image.copyPixelsFrom (*from);
}

namespace
{
    // The low-resolution rows one full-resolution row reads.
    struct UpsampleRows
    {
        const Taps& ty;
        const uint8_t* smoothed[4];
        const uint8_t* guide[4];
    };

    // The guided weighing of `count` neighbouring pixels (their columns'
    // taps from tx): each pixel's sums are made tap by tap in the same
    // order, but several pixels at once, so that no sum waits on its last
    // step. Lanes 1 to 3 are red, green and blue, each summed in the same
    // order as one channel at a time; alpha in lane 0 has no weight.
    template <int count>
    void weighPixels (const UpsampleRows& rows, const Taps* tx, const std::array<float, 511>& range,
                      const uint8_t* out, Floats4* sum, Floats4* weights)
    {
        const float* r1[count];
        const float* r2[count];
        const float* r3[count];

        #pragma GCC unroll 4
        for (int p = 0; p < count; ++p)
        {
            r1[p] = range.data() + 255 + out[p * 4 + 1];
            r2[p] = range.data() + 255 + out[p * 4 + 2];
            r3[p] = range.data() + 255 + out[p * 4 + 3];
            sum[p] = Floats4 {};
            weights[p] = Floats4 {};
        }

        for (int j = 0; j < 4; ++j)
        {
            for (int i = 0; i < 4; ++i)
            {
                // Unrolled, so that the sums stay in registers.
                #pragma GCC unroll 4
                for (int p = 0; p < count; ++p)
                {
                    const int q = tx[p].index[(size_t) i] * 4;
                    const float spatial = tx[p].weight[(size_t) i] * rows.ty.weight[(size_t) j];
                    const uint8_t* s = rows.smoothed[j] + q;
                    const uint8_t* g = rows.guide[j] + q;

                    const Floats4 near = { 0.0f, r1[p][-(int) g[1]], r2[p][-(int) g[2]], r3[p][-(int) g[3]] };
                    const Floats4 w = spatial * near;
                    sum[p] += w * bytesToFloats (s);
                    weights[p] += w;
                }
            }
        }
    }

    // One pixel's colour from its weighed sums.
    void writeWeighed (const UpsampleRows& rows, const Taps& tx, const Floats4& sum, const Floats4& weights, uint8_t* out)
    {
        float v[3] = {};
        bool plain = false;

        for (int c = 0; c < 3; ++c)
        {
            if (weights[c + 1] > 1.0e-12f)
                v[c] = sum[c + 1] / weights[c + 1];
            else
                plain = true;
        }

        // A colour that none of its neighbours comes near takes
        // their plain spatial average (rare: worked out only then).
        if (plain)
        {
            float plainSum[3] = {}, plainWeight = 0.0f;

            for (int j = 0; j < 4; ++j)
            {
                for (int i = 0; i < 4; ++i)
                {
                    const int q = tx.index[(size_t) i] * 4;
                    const float spatial = tx.weight[(size_t) i] * rows.ty.weight[(size_t) j];
                    plainWeight += spatial;

                    for (int c = 0; c < 3; ++c)
                        plainSum[c] += spatial * (float) rows.smoothed[j][q + 1 + c];
                }
            }

            for (int c = 0; c < 3; ++c)
                if (! (weights[c + 1] > 1.0e-12f))
                    v[c] = plainSum[c] / plainWeight;
        }

        out[0] = 255;

        for (int c = 0; c < 3; ++c)
            out[1 + c] = (uint8_t) juce::jlimit (0, 255, (int) (v[c] + 0.5f));
    }

    // Brings the smoothed low-resolution picture back to the guide's size,
    // each pixel weighing its low-resolution neighbours by how close their
    // colours (before smoothing) are to its own, so the edges follow the
    // guide rather than the coarse grid.
    void upsampleGuided (const SxImageRgbaBytes& smoothed, const SxImageRgbaBytes& lowGuide, SxImageRgbaBytes& guide)
    {
        // The bilateral filter's range: exp (-d^2 / 0.095^2), d in -1..1,
        // indexed by the difference of two bytes plus 255.
        std::array<float, 511> range {};

        for (int d = -255; d < 256; ++d)
        {
            const double v = (double) d / 255.0 / 0.095;
            range[(size_t) (d + 255)] = (float) std::exp (-v * v);
        }

        const auto columns = makeTaps (guide.width, smoothed.width);
        const auto rows = makeTaps (guide.height, smoothed.height);
        const int width = guide.width;

        parallelForRows (guide.height, (int64_t) width * 48, [&] (int begin, int end)
        {
            for (int y = begin; y < end; ++y)
            {
                UpsampleRows upsampleRows { rows[(size_t) y], {}, {} };

                for (int j = 0; j < 4; ++j)
                {
                    upsampleRows.smoothed[j] = smoothed.getRow (upsampleRows.ty.index[(size_t) j]);
                    upsampleRows.guide[j] = lowGuide.getRow (upsampleRows.ty.index[(size_t) j]);
                }

                uint8_t* out = guide.getRow (y);
                Floats4 sum[4], weights[4];
                int x = 0;

                for (; x + 4 <= width; x += 4)
                {
                    weighPixels<4> (upsampleRows, columns.data() + x, range, out + x * 4, sum, weights);

                    for (int p = 0; p < 4; ++p)
                        writeWeighed (upsampleRows, columns[(size_t) (x + p)], sum[p], weights[p], out + (x + p) * 4);
                }

                for (; x < width; ++x)
                {
                    weighPixels<1> (upsampleRows, columns.data() + x, range, out + x * 4, sum, weights);
                    writeWeighed (upsampleRows, columns[(size_t) x], sum[0], weights[0], out + x * 4);
                }
            }
        });
    }
}

void smoothUnderpainting (SxImageRgbaBytes& image, bool reduced)
{
    if (! image.hasPixels())
        return;

    if (! reduced)
    {
        smoothBilateralTiled (image, 4, 20.0f, 1.0f, 1.0f);
        return;
    }

    // A third of the size, and a window of a third of the taps: the same
    // reach over the picture for about 1 / 81 of the work.
    constexpr int reduction = 3;
    const int w = juce::jmax (1, (int) std::lround ((double) image.width / reduction));
    const int h = juce::jmax (1, (int) std::lround ((double) image.height / reduction));
    ImagePtr lowGuide (new SxImageRgbaBytes (w, h));

    if (! lowGuide->hasPixels())
        return;

    lowGuide->resampleRegion (image,
                              ImageRegion::of (0.0f, 0.0f, (float) (image.width - 1), (float) (image.height - 1)),
                              ImageRegion::of (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)),
                              3);
    ImagePtr smoothed (lowGuide->clone());

    if (smoothed == nullptr || ! smoothed->hasPixels())
        return;

    const int taps = (int) std::lround ((double) GPUImageSinglePassBilateralFilter::fullWindowTaps / reduction);
    smoothBilateralOnCpu (*smoothed, 4, taps);
    upsampleGuided (*smoothed, *lowGuide, image);
}

SxImageRgbaBytes* makeUnderpainting (const SxImageRgbaBytes& colours, bool keep)
{
    if (! colours.hasPixels())
        return nullptr;

    // Process-wide like the direction maps.
    static auto* kept = new PastelKeptImage();
    const uint64_t digest = keep ? chalkgrid::digestOf (colours) : 0;

    if (keep)
        if (auto* copy = kept->copyFor (digest))
            return copy;

    ImagePtr underpainting (colours.clone());

    if (underpainting == nullptr || ! underpainting->hasPixels())
        return nullptr;

    smoothUnderpainting (*underpainting, true);

    if (keep)
        kept->keep (digest, *underpainting);

    return underpainting.release();
}

void keepMarkedDetail (SxImageRgbaBytes& underpainting, const SxImageRgbaBytes& colours, int faintDetail)
{
    if (! underpainting.hasPixels() || underpainting.width != colours.width || underpainting.height != colours.height)
        return;

    parallelForRows (underpainting.height, underpainting.width * 4, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            const uint8_t* from = colours.getRow (y);
            uint8_t* to = underpainting.getRow (y);

            for (int x = 0; x < underpainting.width * 4; x += 4)
            {
                to[x] = from[x];

                for (int c = 1; c < 4; ++c)
                {
                    const int d = (int) from[x + c] - (int) to[x + c];
                    const int kept = d > faintDetail ? d - faintDetail : (d < -faintDetail ? d + faintDetail : 0);
                    to[x + c] = (uint8_t) juce::jlimit (0, 255, (int) to[x + c] + kept);
                }
            }
        }
    });
}
