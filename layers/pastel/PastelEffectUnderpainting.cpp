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

    // One pass of the bilateral filter over a window of taps x taps pixels,
    // on the CPU: the reduced picture is small, and read byte by byte its
    // range weights come from a table instead of an exponential a tap.
    // Pixels beyond the border repeat the edge, as the texture clamps there.
    void bilateralPass (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, int taps,
                        const std::array<float, 511>& range, const std::vector<float>& spatial)
    {
        const int width = source.width, height = source.height, reach = taps / 2;
        const int paddedWidth = width + 2 * reach;
        std::vector<uint8_t> padded ((size_t) paddedWidth * (size_t) (height + 2 * reach) * 4);

        for (int y = 0; y < height + 2 * reach; ++y)
        {
            const uint8_t* row = source.getRow (juce::jlimit (0, height - 1, y - reach));
            uint8_t* out = padded.data() + (size_t) y * (size_t) paddedWidth * 4;

            for (int x = 0; x < paddedWidth; ++x)
                std::memcpy (out + x * 4, row + juce::jlimit (0, width - 1, x - reach) * 4, 4);
        }

        parallelForRows (height, (int64_t) width * taps * taps * 4, [&] (int begin, int end)
        {
            for (int y = begin; y < end; ++y)
            {
                const uint8_t* centreRow = padded.data() + ((size_t) (y + reach) * (size_t) paddedWidth + (size_t) reach) * 4;
                uint8_t* out = target.getRow (y);

                for (int x = 0; x < width; ++x, out += 4)
                {
                    const uint8_t* c = centreRow + x * 4;
                    const float* r1 = range.data() + 255 + c[1];
                    const float* r2 = range.data() + 255 + c[2];
                    const float* r3 = range.data() + 255 + c[3];
                    Floats4 sum = {}, weights = {};
                    const float* s = spatial.data();

                    for (int j = 0; j < taps; ++j)
                    {
                        const uint8_t* t = padded.data() + ((size_t) (y + j) * (size_t) paddedWidth + (size_t) x) * 4;

                        for (int i = 0; i < taps; ++i, t += 4, ++s)
                        {
                            // Lanes 1 to 3 are red, green and blue; alpha in
                            // lane 0 has no weight.
                            const Floats4 near = { 0.0f, r1[-(int) t[1]], r2[-(int) t[2]], r3[-(int) t[3]] };
                            const Floats4 w = *s * near;
                            sum += w * bytesToFloats (t);
                            weights += w;
                        }
                    }

                    // The centre's own weight is never 0, so neither is the sum of weights.
                    out[0] = 255;

                    for (int k = 1; k < 4; ++k)
                        out[k] = (uint8_t) juce::jlimit (0, 255, (int) (sum[k] / weights[k] + 0.5f));
                }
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

    ImagePtr other (new SxImageRgbaBytes (image.width, image.height));

    if (! other->hasPixels())
        return;

    SxImageRgbaBytes* from = &image;
    SxImageRgbaBytes* to = other.get();

    for (int p = 0; p < passes; ++p)
    {
        bilateralPass (*from, *to, taps, range, spatial);
        std::swap (from, to);
    }

    if (from != &image)
        image.copyPixelsFrom (*from);
}

namespace
{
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
                const auto& ty = rows[(size_t) y];
                uint8_t* out = guide.getRow (y);
                const uint8_t* smoothedRows[4];
                const uint8_t* guideRows[4];

                for (int j = 0; j < 4; ++j)
                {
                    smoothedRows[j] = smoothed.getRow (ty.index[(size_t) j]);
                    guideRows[j] = lowGuide.getRow (ty.index[(size_t) j]);
                }

                for (int x = 0; x < width; ++x, out += 4)
                {
                    const auto& tx = columns[(size_t) x];

                    // Lanes 1 to 3 are red, green and blue, each summed in
                    // the same order as one channel at a time; alpha in lane
                    // 0 has no weight.
                    const float* r1 = range.data() + 255 + out[1];
                    const float* r2 = range.data() + 255 + out[2];
                    const float* r3 = range.data() + 255 + out[3];
                    Floats4 sum = {}, weights = {};

                    for (int j = 0; j < 4; ++j)
                    {
                        for (int i = 0; i < 4; ++i)
                        {
                            const int q = tx.index[(size_t) i] * 4;
                            const float spatial = tx.weight[(size_t) i] * ty.weight[(size_t) j];
                            const uint8_t* s = smoothedRows[j] + q;
                            const uint8_t* g = guideRows[j] + q;

                            const Floats4 near = { 0.0f, r1[-(int) g[1]], r2[-(int) g[2]], r3[-(int) g[3]] };
                            const Floats4 w = spatial * near;
                            sum += w * bytesToFloats (s);
                            weights += w;
                        }
                    }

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
                                const float spatial = tx.weight[(size_t) i] * ty.weight[(size_t) j];
                                plainWeight += spatial;

                                for (int c = 0; c < 3; ++c)
                                    plainSum[c] += spatial * (float) smoothedRows[j][q + 1 + c];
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
