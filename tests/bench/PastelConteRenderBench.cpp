#include <benchmark/benchmark.h>
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/LayerManagerCallback.h"
#include "layers/ConteEffect.h"
#include "layers/PastelEffect.h"
#include "layers/PastelEffectUnderpainting.h"
#include "layers/StaticImageLayer.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "maincomponent/GenericAppComponent.h"
#include <cmath>
#include <memory>
#include <type_traits>

// One pastel or conte layer (table defaults, fixed seed, no finish; conte in
// the dark brown of the shadows) over a photo on canvas paper, rendered again
// and again as the application redraws it after a settings change: the
// working-size preview (1501 pixels on the long side) and the full-size render
// (buffers freed as in the application); and the pastel underpainting alone,
// exact and reduced. The photo is the sample photograph
// when it is in the cache (scripts/sample-photo.sh), else a synthetic one of
// its size. GPU work follows LP_NUM_THREADS.
namespace
{
    struct Releaser
    {
        void operator() (SxImageRgbaBytes* image) const noexcept { if (image != nullptr) image->release(); }
    };

    using RgbaPtr = std::unique_ptr<SxImageRgbaBytes, Releaser>;

    SxImageRgbaBytes* loadBenchPhoto()
    {
        const auto sample = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                .getChildFile (".cache/lumivale/sample-photo/Dragonfly_by_Bolly.jpg");
        const auto image = juce::ImageFileFormat::loadFrom (sample);

        if (image.isValid())
            return new SxImageRgbaBytes (image);

        // Leaves and sky: soft colour fields with detail in them.
        auto* photo = new SxImageRgbaBytes (4224, 3168);

        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                const float leaf = 0.5f + 0.5f * std::sin ((float) x * 0.011f) * std::cos ((float) y * 0.013f + (float) x * 0.003f);
                photo->setPixel (packed::make (255, (uint8_t) (40 + 120 * leaf), (uint8_t) (60 + 150 * leaf),
                                               (uint8_t) (180 - 140 * leaf)), x, y);
            }

        return photo;
    }

    SxImageRgbaBytes* fitWorkingImage (const SxImageRgbaBytes& photo)
    {
        const int w = 1500 + 1, h = (int) ((int64_t) (photo.height - 1) * 1500 / (photo.width - 1)) + 1;
        auto* working = new SxImageRgbaBytes (w, h);
        working->resampleRegion (photo, ImageRegion::of (0, 0, (float) photo.width - 1, (float) photo.height - 1),
                                 ImageRegion::of (0, 0, (float) w - 1, (float) h - 1), 3);
        return working;
    }

    template <class Medium>
    struct DrawingScene : public LayerCallback,
                          public LayerManagerCallback
    {
        explicit DrawingScene (bool fullSize)
        {
            photo.reset (loadBenchPhoto());
            working.reset (fitWorkingImage (*photo));
            base = new StaticImageLayer();
            base->setImage (fullSize ? photo.get() : working.get());
            manager.setCallback (this);
            manager.appendLayer (base);

            // What a Paper layer on canvas would publish.
            auto& settings = manager.getSettingsDictionary();
            settings.setInt ("canvasStyle", 0);
            settings.setFloat ("canvasDepth", 0.35f);
            settings.setFloat ("canvasScale", 0.75f);

            layer = new Medium();
            layer->setLayerCallback (this);
            layer->seed = 3.0f;
            layer->colorEnhance = 0.0f;
            layer->overlayStrength = 0.0f;

            if constexpr (std::is_same_v<Medium, ConteEffect>)
            {
                layer->currentSegmentColor = 1;
                layer->applyColourSegment();
            }

            manager.appendLayer (layer);
            manager.setReleaseBuffers (fullSize);
        }

        ~DrawingScene() override
        {
            manager.removeAllLayers (true, true);
        }

        SxImageRgbaBytes* getWorkingImage() override { return working.get(); }
        float getRenderScale() override
        {
            const auto* image = base->getImage();
            return (float) juce::jmax (image->width, image->height) / 1024.0f;
        }

        HeadlessAppComponent app;
        RgbaPtr photo, working;
        LayerManager manager;
        StaticImageLayer* base = nullptr;
        Medium* layer = nullptr;
    };

    template <class Medium>
    void renderWorkingSize (benchmark::State& state)
    {
        DrawingScene<Medium> scene (false);

        for (auto _ : state)
        {
            scene.layer->setDirty (true);
            benchmark::DoNotOptimize (scene.manager.composeLayers (nullptr, false, false));
        }
    }

    template <class Medium>
    void renderFullSize (benchmark::State& state)
    {
        DrawingScene<Medium> scene (true);

        for (auto _ : state)
        {
            scene.layer->setDirty (true);
            auto* result = scene.manager.composeLayers (nullptr, false, true);
            benchmark::DoNotOptimize (result);
            result->release();
        }
    }
}

static void BM_PastelRenderWorkingSize (benchmark::State& state)  { renderWorkingSize<PastelEffect> (state); }
static void BM_PastelRenderFullSize (benchmark::State& state)     { renderFullSize<PastelEffect> (state); }
static void BM_ConteRenderWorkingSize (benchmark::State& state)   { renderWorkingSize<ConteEffect> (state); }
static void BM_ConteRenderFullSize (benchmark::State& state)      { renderFullSize<ConteEffect> (state); }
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
