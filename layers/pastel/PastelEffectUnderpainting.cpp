#include "layers/pastel/PastelEffectUnderpainting.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageRgbaBytes.h"
#include "gpu/GPUImageSinglePassBilateralFilter.h"
#include "gpu/TiledImageJobs.h"
#include <juce_core/juce_core.h>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
    using ImagePtr = SxOwned<SxImageRgbaBytes>;
    typedef float Floats4 __attribute__ ((vector_size (16)));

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

    // Brings the smoothed low-resolution picture back to the guide's size,
    // each pixel weighing its low-resolution neighbours by how close their
    // colours (before smoothing) are to its own, so the edges follow the
    // guide rather than the coarse grid.
    void upsampleGuided (const SxImageRgbaBytes& smoothed, const SxImageRgbaBytes& lowGuide, SxImageRgbaBytes& guide)
    {
        // The bilateral filter's range: exp (-d^2 / 0.095^2), d in 0..1.
        std::array<float, 256> range {};

        for (int d = 0; d < 256; ++d)
        {
            const double v = (double) d / 255.0 / 0.095;
            range[(size_t) d] = (float) std::exp (-v * v);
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

                    // Lanes 0 to 2 are red, green and blue, each summed in
                    // the same order as one channel at a time; lane 3 idles.
                    Floats4 sum = {}, weights = {};

                    for (int j = 0; j < 4; ++j)
                    {
                        for (int i = 0; i < 4; ++i)
                        {
                            const int q = tx.index[(size_t) i] * 4;
                            const float spatial = tx.weight[(size_t) i] * ty.weight[(size_t) j];
                            const uint8_t* s = smoothedRows[j] + q;
                            const uint8_t* g = guideRows[j] + q;

                            const Floats4 near = { range[(size_t) std::abs ((int) out[1] - (int) g[1])],
                                                   range[(size_t) std::abs ((int) out[2] - (int) g[2])],
                                                   range[(size_t) std::abs ((int) out[3] - (int) g[3])], 0.0f };
                            const Floats4 value = { (float) s[1], (float) s[2], (float) s[3], 0.0f };
                            const Floats4 w = spatial * near;
                            sum += w * value;
                            weights += w;
                        }
                    }

                    float v[3] = {};
                    bool plain = false;

                    for (int c = 0; c < 3; ++c)
                    {
                        if (weights[c] > 1.0e-12f)
                            v[c] = sum[c] / weights[c];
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
                            if (! (weights[c] > 1.0e-12f))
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
    smoothBilateralTiled (*smoothed, 4, 20.0f, 1.0f, 1.0f, taps);
    upsampleGuided (*smoothed, *lowGuide, image);
}
