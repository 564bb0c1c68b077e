#include <benchmark/benchmark.h>
#include "platform/PaperGrainTiling.h"
#include "platform/PaperGrainWander.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageAlphaByte.h"
#include "platform/SxResourcePack.h"
#include "foundation/SxImageRgbaBytes.h"
#include "layers/paper/CanvasEffectV2.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerManagerCallback.h"
#include "layers/stack/StaticImageLayer.h"
#include <memory>

// The Paper layer over the sample photo's sizes: the working image (1500 x
// 1125) and the full-size photo (4224 x 3168), with a painted edge and its
// strokes. One iteration is one composition: the layer's render (edge mask,
// lit paper) and its pass that lays the drawing onto the paper. Arguments:
// 0 working size, 1 full size; then the thread count of the CPU helpers (0 =
// every processor). llvmpipe's threads follow LP_NUM_THREADS: run the program
// under taskset with LP_NUM_THREADS=2 for the two-core figures.
namespace
{
    struct Host : public LayerCallback,
                  public LayerManagerCallback
    {
        SxImageRgbaBytes* getWorkingImage() override { return working; }
        float getRenderScale() override              { return renderScale; }

        SxImageRgbaBytes* working = nullptr;
        float renderScale = 1.0f;
    };

    struct ThreadLimit
    {
        explicit ThreadLimit (int threads) { setParallelRowsThreadLimit (threads); }
        ~ThreadLimit() { setParallelRowsThreadLimit (0); }
    };

    void fillPhoto (SxImageRgbaBytes& image)
    {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.setPixel (packed::make (255, (uint8_t) (x * 255 / image.width), (uint8_t) (y * 255 / image.height), 120), x, y);
    }
}

static void BM_PaperLayerComposition (benchmark::State& state)
{
    const bool fullSize = state.range (0) != 0;
    const ThreadLimit limit ((int) state.range (1));

    SxImageRgbaBytes working (1500, 1125);
    SxImageRgbaBytes photo (fullSize ? 4224 : 1500, fullSize ? 3168 : 1125);
    fillPhoto (working);
    fillPhoto (photo);

    Host host;
    host.working = &working;
    host.renderScale = (float) photo.width / 1024.0f;

    LayerManager manager;
    manager.setCallback (&host);
    auto* base = new StaticImageLayer();
    base->setImage (&photo);
    manager.appendLayer (base);

    auto* paper = new CanvasEffectV2();
    paper->setLayerCallback (&host);
    manager.appendLayer (paper);
    paper->sourceImageChanged (&working, false);
    paper->canvasStyle = 0;
    paper->canvasDepth = 0.35f;
    paper->setEdgeImageName ("Edges_01");

    if (fullSize)
        manager.rescaleAllStrokes (&working, &photo);

    manager.setReleaseBuffers (fullSize);

    for (auto _ : state)
    {
        paper->markDirty();
        SxOwned<SxImageRgbaBytes> picture (manager.composeLayers (nullptr, false, true));
        benchmark::DoNotOptimize (picture.get());
    }

    state.counters["threads"] = getParallelRowsThreadCount();
    manager.removeAllLayers (true, true);
}
BENCHMARK (BM_PaperLayerComposition)
    ->Args ({ 0, 2 })->Args ({ 0, 0 })->Args ({ 1, 2 })->Args ({ 1, 0 })
    ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

// Widening one paper grain of the pack (what a process's first paper, chalk
// or pastel render pays once). Arguments: the thread count of the CPU helpers
// (0 = every processor).
static void BM_WidenPaperGrain (benchmark::State& state)
{
    const ThreadLimit limit ((int) state.range (0));
    const auto* tile = loadResourceGrayCached ("Canvas", "Charcoal_Uneven_t");

    if (tile == nullptr)
    {
        state.SkipWithError ("the pack's grain cannot be read");
        return;
    }

    for (auto _ : state)
    {
        auto* grain = widenGrain (*tile, 2, 1234);
        benchmark::DoNotOptimize (grain->pixels);
        grain->release();
    }
}
BENCHMARK (BM_WidenPaperGrain)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();

// Making a woven grain's threads wander over its widened grain (paid once
// with the widening). Arguments: the thread count of the CPU helpers (0 =
// every processor).
static void BM_WanderWovenGrain (benchmark::State& state)
{
    const ThreadLimit limit ((int) state.range (0));
    const auto* tile = loadResourceGrayCached ("Canvas", "Canvas_2_Large_t");
    auto* widened = tile != nullptr ? widenGrain (*tile, 2, 1234) : nullptr;

    if (widened == nullptr)
    {
        state.SkipWithError ("the pack's grain cannot be read");
        return;
    }

    for (auto _ : state)
    {
        auto* grain = wanderThreads (*widened, (float) tile->width / 128.0f, 1234);
        benchmark::DoNotOptimize (grain->pixels);
        grain->release();
    }

    widened->release();
}
BENCHMARK (BM_WanderWovenGrain)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();
