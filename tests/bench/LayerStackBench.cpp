#include <benchmark/benchmark.h>
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/StaticImageLayer.h"
#include "foundation/SxImageRgbaBytes.h"
#include "maincomponent/GenericAppComponent.h"
#include <mutex>

// Stands in for a drawing layer: copies its input into its output at every render.
class BenchCopyLayer : public Layer
{
public:
    Layer* createInstance() override { return new BenchCopyLayer(); }

    void render (LayerRenderContext& context) override
    {
        Layer::render (context);
        if (outputImage != nullptr)
            outputImage->copyPixelsFrom (*context.inputImage);
    }
};

namespace
{
    void registerBenchLayer()
    {
        static std::once_flag once;
        std::call_once (once, [] { registerLayerPrototype (new BenchCopyLayer()); });
    }

    struct BenchStack
    {
        explicit BenchStack (int layersAbove)
        {
            photo.allocate (1500, 1500);
            photo.fill (packed::make (255, 120, 90, 60));
            auto* base = new StaticImageLayer();
            base->setImage (&photo);
            manager.appendLayer (base);

            for (int i = 0; i < layersAbove; ++i)
                manager.appendLayer (new BenchCopyLayer());
        }

        HeadlessAppComponent app;
        SxImageRgbaBytes photo;
        LayerManager manager;
    };
}

// A full render of the working image (1500 x 1500) through four layers that
// all redraw, as after opening a photo; range(0) = 1 frees intermediates.
static void BM_ComposeDirtyStack (benchmark::State& state)
{
    BenchStack stack (4);
    stack.manager.setReleaseBuffers (state.range (0) != 0);

    for (auto _ : state)
    {
        stack.manager.markAllLayersDirty();
        auto* result = stack.manager.composeLayers (nullptr, false, true);
        benchmark::DoNotOptimize (result);
        result->release();
    }
}
BENCHMARK (BM_ComposeDirtyStack)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// An undo snapshot of a stack at the layer limit, then the undo rebuilding it.
static void BM_StackDictionaryRoundTrip (benchmark::State& state)
{
    registerBenchLayer();
    BenchStack stack (10);
    LayerStateOptions options;
    options.snapshot = state.range (0) != 0;

    for (auto _ : state)
    {
        SxPropertySet stored;
        stack.manager.writeLayerStack (stored, options);
        stack.manager.readLayerStack (stored, nullptr, options);
        benchmark::DoNotOptimize (stack.manager.getNumLayers());
    }
}
BENCHMARK (BM_StackDictionaryRoundTrip)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
