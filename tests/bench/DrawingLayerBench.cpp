#include <benchmark/benchmark.h>
#include "layers/stack/LayerCallback.h"
#include "layers/drawing/StudioBaseEffect.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "maincomponent/GenericAppComponent.h"

namespace
{
    // A medium whose strokes are ready-made images of the input's size.
    class BenchMedium : public StudioBaseEffect,
                        public LayerCallback
    {
    public:
        explicit BenchMedium (bool smudge) : withSmudge (smudge)
        {
            setLayerCallback (this);
            photo.allocate (1500, 1500);
            photo.fill (packed::make (255, 120, 90, 60));
        }

        bool hasSmudgeMask() override { return withSmudge; }
        SxImageRgbaBytes* getWorkingImage() override { return &photo; }

        void render (LayerRenderContext& context) override
        {
            StudioBaseEffect::render (context);
            auto* strokes = new SxImageRgbaBytes (photo.width, photo.height);
            strokes->fill (packed::make (180, 20, 30, 40));
            replaceStrokeImage (strokes);

            if (withSmudge)
            {
                auto* smudged = new SxImageRgbaBytes (photo.width, photo.height);
                smudged->fill (packed::make (200, 60, 70, 80));
                replaceSmudgeImage (smudged);
            }
        }

        LayerRenderContext context()
        {
            LayerRenderContext c;
            c.inputImage = c.baseImage = &photo;
            return c;
        }

        // Strokes across the picture as a user paints them: dabs a fifth of the brush apart.
        void addStrokes (int count, float brushSize, bool toSmudge)
        {
            SxPropertySet d;
            d.setFloat ("docSize.x", 1500.0f);
            d.setFloat ("docSize.y", 1500.0f);
            const juce::String suffix = toSmudge ? "2" : "";
            d.setInt ("pointMaskListCount" + suffix, count);

            for (int i = 0; i < count; ++i)
            {
                juce::Array<juce::Point<float>> points;
                const float y = 20.0f + (float) (i * 1460 / juce::jmax (1, count));

                for (float x = 0; x < 1500.0f; x += brushSize / 5.0f)
                    points.add ({ x, y + 40.0f * std::sin (x / 200.0f) });

                // Erase/restore strokes from index 20 on are stored under the stem with ":".
                auto key = [&] (const char* stem)
                {
                    return juce::String (stem) + (toSmudge ? "2" : (i >= 20 ? ":" : "")) + juce::String (i);
                };

                writePointList (points, {}, d, key ("pointList"));
                d.setFloat (key ("brushSize"), brushSize);
                d.setFloat (key ("brushOpacity"), 0.75f);
                d.setInt (key ("shouldRemove"), i % 2);
            }

            loadState (d, {});
        }

        const bool withSmudge;
        SxImageRgbaBytes photo;
    };
}

// Composition of a drawing layer through its masks over the whole working
// image (1500 x 1500), the strokes already drawn: range(0) 0 plain mask,
// 1 smudge blend, 2 live stroke; range(1) the threads used.
static void BM_DrawingLayerComposeThroughMasks (benchmark::State& state)
{
    HeadlessAppComponent app;
    const int mode = (int) state.range (0);
    setParallelRowsThreadLimit ((int) state.range (1));

    BenchMedium layer (mode == 1);
    auto context = layer.context();

    if (mode == 1)
        layer.addStrokes (1, 120.0f, true);

    layer.getRenderedImage (context);

    if (mode == 2)
        layer.drawBrushSegment (nullptr, { 700, 700 }, { 700, 700 }, nullptr, false);

    for (auto _ : state)
        benchmark::DoNotOptimize (layer.getRenderedImage (context));

    if (mode == 2)
        layer.brushLineFinished (nullptr, juce::Array<juce::Point<float>> (juce::Point<float> (700, 700)));

    setParallelRowsThreadLimit (0);
}
BENCHMARK (BM_DrawingLayerComposeThroughMasks)
    ->ArgsProduct ({ { 0, 1, 2 }, { 2, 8 } })->Unit (benchmark::kMillisecond);

// One dab of a live stroke: stamp it and compose its square (brush 120).
static void BM_DrawingLayerLiveDab (benchmark::State& state)
{
    HeadlessAppComponent app;
    BenchMedium layer (true);
    auto context = layer.context();
    layer.getRenderedImage (context);
    float x = 100.0f;

    for (auto _ : state)
    {
        layer.drawBrushSegment (nullptr, { x, 700 }, { x, 700 }, nullptr, false);
        context.region = ImageRegion::of (x - 60, 640, x + 60, 760);
        benchmark::DoNotOptimize (layer.getRenderedImage (context));
        x = x > 1400.0f ? 100.0f : x + 24.0f;
    }

    layer.brushLineFinished (nullptr, juce::Array<juce::Point<float>> (juce::Point<float> (x, 700)));
}
BENCHMARK (BM_DrawingLayerLiveDab)->Unit (benchmark::kMicrosecond);

// The render prologue: both masks replayed at 1500 x 1500 from range(0)
// strokes across the picture with brush range(1) (and as many smudge strokes).
static void BM_DrawingLayerMaskReplay (benchmark::State& state)
{
    HeadlessAppComponent app;
    BenchMedium layer (false);
    layer.addStrokes ((int) state.range (0), (float) state.range (1), false);
    auto context = layer.context();

    for (auto _ : state)
    {
        layer.setDirty (true);
        benchmark::DoNotOptimize (layer.getRenderedImage (context));
    }
}
BENCHMARK (BM_DrawingLayerMaskReplay)->Args ({ 0, 120 })->Args ({ 20, 120 })->Args ({ 20, 400 })->Args ({ 100, 40 })
    ->Unit (benchmark::kMillisecond);
