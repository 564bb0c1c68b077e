#include <benchmark/benchmark.h>
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "gpu/CpuStrokeDirectionMap.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/TiledImageJobs.h"
#include <cmath>
#include <memory>

// The four GPU jobs on a 4000 x 3000 photo-sized picture, on whatever GL the
// machine has (llvmpipe here: LP_NUM_THREADS sets its threads). Each
// iteration starts from a fresh copy of the picture; copying is not timed.
// The bilateral job runs its 26 x 26 window four times over every pixel: one
// iteration takes about a minute on llvmpipe.
namespace
{
    std::unique_ptr<SxImageRgbaBytes> makePicture()
    {
        auto image = std::make_unique<SxImageRgbaBytes> (4000, 3000);
        for (int y = 0; y < image->height; ++y)
        {
            uint8_t* p = image->getRow (y);
            for (int x = 0; x < image->width; ++x, p += 4)
            {
                p[0] = 255;
                p[1] = (uint8_t) (128 + 100 * std::sin (x * 0.013 + y * 0.007));
                p[2] = (uint8_t) ((x / 40 + y / 30) % 2 ? 190 : 60);
                p[3] = (uint8_t) ((x * 7 + y * 3) & 255);
            }
        }
        return image;
    }

    template <typename Job>
    void runJob (benchmark::State& state, Job&& job, bool warmUpFirst = true)
    {
        const GLLock::ScopedLockType lock (glLock);
        if (! GPUImageOpenGLESContext::useContext())
        {
            state.SkipWithError ("no GPU context");
            return;
        }

        const auto picture = makePicture();

        // Cached programs are compiled once per process; keep that out of the figures.
        if (warmUpFirst)
        {
            std::unique_ptr<SxImageRgbaBytes> warmUp (picture->clone());
            job (*warmUp);
        }

        for (auto _ : state)
        {
            state.PauseTiming();
            std::unique_ptr<SxImageRgbaBytes> image (picture->clone());
            state.ResumeTiming();
            job (*image);
            benchmark::DoNotOptimize (image->pixels[0]);
        }
    }
}

static void BM_StrokeDirectionMap (benchmark::State& state)
{
    runJob (state, [] (SxImageRgbaBytes& image) { computeStrokeDirectionMap (image, false, 1.0f, 12.0f); });
}
BENCHMARK (BM_StrokeDirectionMap)->Unit (benchmark::kMillisecond)->UseRealTime();

// The same map on the CPU, from the same fitted copy; the fitting is timed in both.
static void BM_StrokeDirectionMapOnCpu (benchmark::State& state)
{
    runJob (state, [] (SxImageRgbaBytes& image)
    {
        int w = 0, h = 0;
        tiledjobs::fittedDirectionMapSize (image.width, image.height, w, h);
        image.resize (w, h, 1);
        computeStrokeDirectionMapOnCpu (image);
    });
}
BENCHMARK (BM_StrokeDirectionMapOnCpu)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_BilateralSmoothing (benchmark::State& state)
{
    runJob (state, [] (SxImageRgbaBytes& image) { smoothBilateralTiled (image, 4, 20.0f, 1.0f, 1.0f); }, false);
}
BENCHMARK (BM_BilateralSmoothing)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

static void BM_TextureOverlay (benchmark::State& state)
{
    auto texture = std::make_unique<SxImageRgbaBytes> (1024, 768);
    for (size_t i = 0; i < texture->getNumBytes(); ++i)
        texture->pixels[i] = (uint8_t) (i * 131 >> 3);
    runJob (state, [&] (SxImageRgbaBytes& image) { overlayTextureTiled (image, *texture, 0.75f); });
}
BENCHMARK (BM_TextureOverlay)->Unit (benchmark::kMillisecond)->UseRealTime();

// Argument 0: the picture lit; 1: one colour lit, as the Paper layer's paper.
static void BM_PaperLighting (benchmark::State& state)
{
    SxImageAlphaByte grain (512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            grain.getRow (y)[x] = (uint8_t) (128 + 100 * std::sin (x * 0.4 + std::sin (y * 0.3)) * std::sin (y * 0.35));

    if (state.range (0) == 0)
        runJob (state, [&] (SxImageRgbaBytes& image) { applyPaperLighting (image, grain, 0.5f, -45.0f, 55.0f, 4.8f, 1.0f, 1.0f); });
    else
        runJob (state, [&] (SxImageRgbaBytes& image)
        {
            applyPaperLightingOverColour (image, packed::make (255, 240, 232, 215), grain, 2.06f, -45.0f, 55.0f, 4.8f, 1.0f, 1.0f);
        });
}
BENCHMARK (BM_PaperLighting)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();
