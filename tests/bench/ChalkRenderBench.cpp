#include "DrawingRenderBenchScene.h"
#include "layers/chalk/ChalkEffect.h"

// One chalk layer (fill strokes) in the drawing-media render scene.
using namespace benchscene;

static void BM_ChalkRenderWorkingSize (benchmark::State& state)  { renderWorkingSize<ChalkEffect> (state); }
static void BM_ChalkRenderFullSize (benchmark::State& state)     { renderFullSize<ChalkEffect> (state); }
BENCHMARK (BM_ChalkRenderWorkingSize)->Unit (benchmark::kMillisecond)->MinTime (3.0);
BENCHMARK (BM_ChalkRenderFullSize)->Unit (benchmark::kMillisecond)->MinTime (5.0);
