#include "DrawingRenderBenchScene.h"
#include "layers/conte/ConteEffect.h"
#include "layers/pastel/PastelEffect.h"
#include "layers/pastel/PastelEffectUnderpainting.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageOpenGLESContext.h"

// The pastel and conte layers in the drawing-media render scene (conte in the
// dark brown of the shadows), and the pastel underpainting alone, exact and
// reduced.
using namespace benchscene;

// Conte in the dark brown of the shadows.
static void inDarkBrown (ConteEffect& conte)
{
    conte.currentSegmentColor = 1;
    conte.applyColourSegment();
}

static void BM_PastelRenderWorkingSize (benchmark::State& state)  { renderWorkingSize<PastelEffect> (state); }
static void BM_PastelRenderFullSize (benchmark::State& state)     { renderFullSize<PastelEffect> (state); }
static void BM_ConteRenderWorkingSize (benchmark::State& state)   { renderWorkingSize<ConteEffect> (state, inDarkBrown); }
static void BM_ConteRenderFullSize (benchmark::State& state)      { renderFullSize<ConteEffect> (state, inDarkBrown); }
BENCHMARK (BM_PastelRenderWorkingSize)->Unit (benchmark::kMillisecond)->MinTime (3.0);
BENCHMARK (BM_PastelRenderFullSize)->Unit (benchmark::kMillisecond)->MinTime (5.0);
BENCHMARK (BM_ConteRenderWorkingSize)->Unit (benchmark::kMillisecond)->MinTime (3.0);
BENCHMARK (BM_ConteRenderFullSize)->Unit (benchmark::kMillisecond)->MinTime (5.0);

// The underpainting of the working-size colour source. The exact form runs
// the 26 x 26 window four times over every pixel: tens of seconds on
// llvmpipe with two threads.
static void BM_PastelUnderpainting (benchmark::State& state)
{
    const bool reduced = state.range (0) != 0;
    const GLLock::ScopedLockType lock (glLock);

    if (! GPUImageOpenGLESContext::useContext())
    {
        state.SkipWithError ("no GPU context");
        return;
    }

    RgbaPtr photo (loadBenchPhoto());
    RgbaPtr working (fitWorkingImage (*photo));

    for (auto _ : state)
    {
        state.PauseTiming();
        RgbaPtr image (working->clone());
        state.ResumeTiming();
        smoothUnderpainting (*image, reduced);
        benchmark::DoNotOptimize (image->pixels[0]);
    }

    state.SetLabel (reduced ? "reduced" : "exact");
}
BENCHMARK (BM_PastelUnderpainting)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_PastelUnderpainting)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
