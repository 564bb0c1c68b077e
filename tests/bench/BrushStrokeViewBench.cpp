// From a pointer move on the document view to its repainted region: the
// brush tool lays the dabs, the Fill Brush layer paints its live stroke and
// composes the dab squares, and the view refreshes its display copy of them.
// Brush 120 on the 1501-pixel working image of the render benchmarks.
#include "DrawingRenderBenchScene.h"
#include "document/GenericAppDocument.h"
#include "document/SxBrushLineTool.h"
#include "layers/chalk/ChalkSmudgeEffect.h"
#include "tests/RenderRegionInPlace.h"

namespace
{
    // The main component's part of the road: render the region in place into
    // the working picture and hand it to the view.
    struct ViewHost : public HeadlessAppComponent
    {
        void renderArea (const ImageRegion& region, bool interactive) override
        {
            renderRegionInPlace (*manager, *shown, *view, region, interactive);
        }

        LayerManager* manager = nullptr;
        SxImageRgbaBytes* shown = nullptr;
        GenericAppDocument* view = nullptr;
    };
}

static void BM_BrushPointerMoveToRepaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    benchscene::DrawingScene<ChalkSmudgeEffect> scene (false);
    auto& shared = StudioBaseEffect::getSharedSettings();
    shared.brushSize = 120.0f;

    benchscene::RgbaPtr shown (scene.manager.composeLayers (nullptr, false, true));
    GenericAppDocument view;
    view.setSize (1200, 900);
    ViewHost host;
    host.manager = &scene.manager;
    host.shown = shown.get();
    host.view = &view;
    view.setDocumentImage (shown.get());
    view.fitToView (false);

    SxBrushLineTool tool ("brushOnTool", false);
    tool.setBrushSize (120.0f);
    tool.setCallback (scene.layer);
    tool.setDocumentView (&view);

    const auto start = view.documentToView ({ 100.0f, 500.0f });
    tool.beginStrokeAt ((int) start.x, (int) start.y);
    // One pointer move of 24 view pixels at a time, back and forth.
    float x = start.x;
    float step = 24.0f;

    for (auto _ : state)
    {
        x += step;

        if (x > start.x + 900.0f || x < start.x)
            step = -step;

        tool.continueStrokeTo ((int) x, (int) start.y);
    }

    tool.endStrokeAt ((int) x, (int) start.y);
    view.setDocumentImage (nullptr);
}
BENCHMARK (BM_BrushPointerMoveToRepaint)->Unit (benchmark::kMillisecond);
