/*
 * Measures how fast the image operations run on large in-memory pictures, single-threaded and in
 * parallel. Each benchmark follows the same path: set the thread limit from the first argument,
 * build its inputs from fixed seeds, repeat one operation in the timed loop, then turn the
 * iteration count into a rate. The thread limit is global state, so it has to be set before the
 * loop and stay in force until the rate has been reported. Setup stands outside the loop and is
 * not timed.
 */
#include <benchmark/benchmark.h>
#include "foundation/BrushStamps.h"
#include "foundation/ColorAdjustments.h"
#include "foundation/ImageBlurs.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include <memory>

// CPU image operations on a full-size 4000 x 3000 picture. The argument is the
// thread count: 1, or 0 for every processor. Rates are megapixels of the
// picture a second.
namespace
{
    // Every reported rate counts these 12 megapixels per iteration. The small sizes written out
    // below, 1001 x 751 and 1000 x 750, are about a quarter of them and do not follow when these
    // change.
    constexpr int fullWidth = 4000, fullHeight = 3000;

    // Deterministic noise-like content: every branch of the per-pixel code gets exercised.
    void fillNoise (uint8_t* bytes, size_t count, uint32_t seed)
    {
        uint32_t s = seed;
        for (size_t i = 0; i < count; ++i)
        {
            s = s * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods; the lowest byte alone would cycle within 256 steps. With seed 1 the first
            // state is 1015568748, which gives the byte 60.
            bytes[i] = (uint8_t) (s >> 24);
        }
    }

    // All four channels are noise, alpha included, so operations that depend on alpha meet
    // changing values from pixel to pixel. The same seed gives the same picture, which keeps
    // repeated runs comparable.
    std::unique_ptr<SxImageRgbaBytes> makePicture (uint32_t seed)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (fullWidth, fullHeight);
        fillNoise (image->pixels, image->getNumBytes(), seed);
        return image;
    }

    std::unique_ptr<SxImageAlphaByte> makeMask (uint32_t seed)
    {
        auto mask = std::make_unique<SxImageAlphaByte> (fullWidth, fullHeight);
        fillNoise (mask->pixels, mask->getNumBytes(), seed);
        return mask;
    }

    // Holds the limit for one benchmark and puts back 0 on leaving, so a single-threaded run does
    // not slow the next one. It must be a named local: a temporary would be destroyed at the end
    // of its statement, before the loop starts.
    struct ThreadLimit
    {
        explicit ThreadLimit (const benchmark::State& state) { setParallelRowsThreadLimit ((int) state.range (0)); }
        ~ThreadLimit() { setParallelRowsThreadLimit (0); }
    };

    // Call it after the loop, when the iteration count is final, and while the ThreadLimit still
    // lives, since the thread count is read here. kIsRate divides the total by the elapsed time:
    // 100 iterations of 12 megapixels in 2 seconds show as 600 MP/s.
    void reportMegapixels (benchmark::State& state, double pixelsPerIteration)
    {
        state.counters["MP/s"] = benchmark::Counter (pixelsPerIteration * 1e-6 * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
        state.counters["threads"] = getParallelRowsThreadCount();
    }
}

static void BM_ResampleAreaAverage (benchmark::State& state)
{
    const ThreadLimit limit (state);
    const auto picture = makePicture (1);
    SxImageRgbaBytes target (1001, 751);

    for (auto _ : state)
    {
        // The regions end on the last pixel index, so 3999 source steps fall on 1000 target steps,
        // a reduction of just under 4. The mask benchmark below passes the full sizes instead,
        // 4000 onto 1001.
        target.resampleRegion (*picture, ImageRegion::of (0, 0, fullWidth - 1, fullHeight - 1),
                               ImageRegion::of (0, 0, 1000, 750), 3);
        benchmark::DoNotOptimize (target.pixels);
    }

    reportMegapixels (state, (double) fullWidth * fullHeight);
}
// Real time is needed for the parallel run: by default the library goes by the main thread's CPU
// time, which leaves out work done on other threads and would inflate the rate.
BENCHMARK (BM_ResampleAreaAverage)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_ResampleAlphaAreaAverage (benchmark::State& state)
{
    const ThreadLimit limit (state);
    const auto mask = makeMask (2);
    SxImageAlphaByte target (1001, 751);

    for (auto _ : state)
    {
        target.resampleRegion (*mask, ImageRegion::of (0, 0, fullWidth, fullHeight), ImageRegion::of (0, 0, 1001, 751), 4);
        benchmark::DoNotOptimize (target.pixels);
    }

    reportMegapixels (state, (double) fullWidth * fullHeight);
}
BENCHMARK (BM_ResampleAlphaAreaAverage)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_ResampleBilinearEnlarge (benchmark::State& state)
{
    const ThreadLimit limit (state);
    SxImageRgbaBytes small (1000, 750);
    fillNoise (small.pixels, small.getNumBytes(), 3);
    SxImageRgbaBytes target (fullWidth, fullHeight);

    for (auto _ : state)
    {
        // Here the target is the 12-megapixel side, so the rate counts pixels written, whereas the
        // two reductions above count pixels read.
        target.resampleRegion (small, ImageRegion::of (0, 0, 999, 749), ImageRegion::of (0, 0, fullWidth - 1, fullHeight - 1), 1);
        benchmark::DoNotOptimize (target.pixels);
    }

    reportMegapixels (state, (double) fullWidth * fullHeight);
}
BENCHMARK (BM_ResampleBilinearEnlarge)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_CompositeOver (benchmark::State& state)
{
    const ThreadLimit limit (state);
    const auto source = makePicture (4);
    auto target = makePicture (5);

    for (auto _ : state)
    {
        // The target is not restored between iterations, so each pass composites onto the previous
        // result. Restoring it inside the loop would add a 48 MB copy to the measured time.
        target->compositeOver (*source);
        benchmark::DoNotOptimize (target->pixels);
    }

    reportMegapixels (state, (double) fullWidth * fullHeight);
}
BENCHMARK (BM_CompositeOver)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_CompositeThroughMask (benchmark::State& state)
{
    const ThreadLimit limit (state);
    const auto source = makePicture (6);
    const auto mask = makeMask (7);
    auto target = makePicture (8);

    for (auto _ : state)
    {
        target->compositeThroughMaskWithOpacity (*source, *mask, std::nullopt, 0.8f);
        benchmark::DoNotOptimize (target->pixels);
    }

    reportMegapixels (state, (double) fullWidth * fullHeight);
}
BENCHMARK (BM_CompositeThroughMask)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_BoxBlurRgba (benchmark::State& state)
{
    const ThreadLimit limit (state);
    const auto source = makePicture (9);
    SxImageRgbaBytes target (fullWidth, fullHeight);

    for (auto _ : state)
    {
        boxBlurRgba (*source, target, (float) state.range (1));
        benchmark::DoNotOptimize (target.pixels);
    }

    reportMegapixels (state, (double) fullWidth * fullHeight);
}
// The second argument is the blur size. Sizes 10 and 100 on all processors show how the cost
// depends on it.
BENCHMARK (BM_BoxBlurRgba)->Args ({ 1, 10 })->Args ({ 0, 10 })->Args ({ 0, 100 })->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_BoxBlurRgbaAlphaWeighted (benchmark::State& state)
{
    const ThreadLimit limit (state);
    const auto source = makePicture (10);
    SxImageRgbaBytes target (fullWidth, fullHeight);

    for (auto _ : state)
    {
        boxBlurRgbaAlphaWeighted (*source, target, 10.0f);
        benchmark::DoNotOptimize (target.pixels);
    }

    reportMegapixels (state, (double) fullWidth * fullHeight);
}
BENCHMARK (BM_BoxBlurRgbaAlphaWeighted)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_BoxBlurAlpha (benchmark::State& state)
{
    const ThreadLimit limit (state);
    const auto source = makeMask (11);
    SxImageAlphaByte target (fullWidth, fullHeight);

    for (auto _ : state)
    {
        boxBlurAlpha (*source, target, 10.0f);
        benchmark::DoNotOptimize (target.pixels);
    }

    reportMegapixels (state, (double) fullWidth * fullHeight);
}
BENCHMARK (BM_BoxBlurAlpha)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();

// Second argument: sigma. Below 10 a sampled kernel, from 10 on three box passes.
static void BM_GaussianUnsharpMask (benchmark::State& state)
{
    const ThreadLimit limit (state);
    const auto source = makePicture (12);
    SxImageRgbaBytes target (fullWidth, fullHeight);

    for (auto _ : state)
    {
        // The target comes first here and in unsharpMaskAlpha, the reverse of the box blurs. The
        // registered sigmas 2 and 15 lie on either side of the switch at 10, so both methods are
        // timed.
        gaussianBlurRgba (target, *source, (double) state.range (1), 0.8);
        benchmark::DoNotOptimize (target.pixels);
    }

    reportMegapixels (state, (double) fullWidth * fullHeight);
}
BENCHMARK (BM_GaussianUnsharpMask)->Args ({ 1, 2 })->Args ({ 0, 2 })->Args ({ 1, 15 })->Args ({ 0, 15 })
    ->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_UnsharpMaskAlpha (benchmark::State& state)
{
    const ThreadLimit limit (state);
    const auto source = makeMask (13);
    SxImageAlphaByte target (fullWidth, fullHeight);

    for (auto _ : state)
    {
        unsharpMaskAlpha (target, *source, 4.0, 0.8);
        benchmark::DoNotOptimize (target.pixels);
    }

    reportMegapixels (state, (double) fullWidth * fullHeight);
}
BENCHMARK (BM_UnsharpMaskAlpha)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_PaperTexture (benchmark::State& state)
{
    const ThreadLimit limit (state);
    const auto source = makePicture (14);
    SxImageRgbaBytes target (fullWidth, fullHeight);
    SxImageAlphaByte paper (512, 512);
    fillNoise (paper.pixels, paper.getNumBytes(), 15);

    for (auto _ : state)
    {
        applyPaperTexture (*source, target, paper, true, 1.5f, 0.7f);
        benchmark::DoNotOptimize (target.pixels);
    }

    reportMegapixels (state, (double) fullWidth * fullHeight);
}
BENCHMARK (BM_PaperTexture)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();

// The colour source's saturation step. The argument pair: thread count (1, or
// 0 for every processor) and content (0 noise, every pixel a new colour; 1 a
// photo-like picture of smooth areas with a little grain).
static void BM_AdjustSaturation (benchmark::State& state)
{
    const ThreadLimit limit (state);
    auto source = makePicture (16);

    if (state.range (1) == 1)
    {
        for (int y = 0; y < fullHeight; ++y)
        {
            uint8_t* p = source->getRow (y);

            for (int x = 0; x < fullWidth; ++x, p += 4)
            {
                // Grain comes from the noise byte still in p[1], so it must be read before that
                // byte is overwritten. It ranges from -1 to 2. At x 400, y 300 with a noise byte
                // of 7, grain is 2 and the pixel becomes 255, 72, 102, 132.
                const int grain = (p[1] & 3) - 1;
                p[0] = 255;
                p[1] = (uint8_t) std::min (255, std::max (0, 60 + x / 40 + grain));
                p[2] = (uint8_t) std::min (255, std::max (0, 90 + y / 30 + grain));
                p[3] = (uint8_t) std::min (255, std::max (0, 140 - (x + y) / 80));
            }
        }
    }

    SxImageRgbaBytes target (fullWidth, fullHeight);

    for (auto _ : state)
    {
        adjustSaturation (*source, target, 0.3f);
        benchmark::DoNotOptimize (target.pixels);
    }

    reportMegapixels (state, (double) fullWidth * fullHeight);
}
BENCHMARK (BM_AdjustSaturation)->Args ({ 1, 0 })->Args ({ 1, 1 })->Args ({ 0, 1 })->Unit (benchmark::kMillisecond)->UseRealTime();

// The paper's grain multiply, in place as the paper does it.
static void BM_MultiplyByGrayImage (benchmark::State& state)
{
    const ThreadLimit limit (state);
    auto picture = makePicture (17);
    const auto grain = makeMask (18);

    for (auto _ : state)
    {
        // Source and target are the same picture, so the operation must tolerate reading and
        // writing one buffer, and each pass starts from the previous output.
        multiplyByGrayImage (*picture, *picture, *grain, 1.0f);
        benchmark::DoNotOptimize (picture->pixels);
    }

    reportMegapixels (state, (double) fullWidth * fullHeight);
}
BENCHMARK (BM_MultiplyByGrayImage)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();
