#include <benchmark/benchmark.h>
#include "layers/ChalkEffect.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/LayerManagerCallback.h"
#include "layers/StaticImageLayer.h"
#include "foundation/SxImageRgbaBytes.h"
#include "maincomponent/GenericAppComponent.h"
#include <cmath>

// One chalk layer (fill strokes, table defaults, fixed seed, no finish) over
// a photo, rendered again and again as the application redraws it after a
// settings change: the working-size preview (1501 pixels on the long side)
// and the full-size render (buffers freed as in the application). The photo
// is the sample photograph when it is in the cache (scripts/sample-photo.sh),
// else a synthetic one of its size. GPU work follows LP_NUM_THREADS.
namespace
{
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

    struct ChalkScene : public LayerCallback,
                        public LayerManagerCallback
    {
        explicit ChalkScene (bool fullSize)
        {
            photo = loadBenchPhoto();
            working = fitWorkingImage (*photo);
            base = new StaticImageLayer();
            base->setImage (fullSize ? photo : working);
            manager.setCallback (this);
            manager.appendLayer (base);

            chalk = new ChalkEffect();
            chalk->setLayerCallback (this);
            chalk->seed = 3.0f;
            chalk->colorEnhance = 0.0f;
            chalk->overlayStrength = 0.0f;
            manager.appendLayer (chalk);
            manager.setReleaseBuffers (fullSize);
        }

        ~ChalkScene() override
        {
            manager.removeAllLayers (true, true);
            working->release();
            photo->release();
        }

        SxImageRgbaBytes* getWorkingImage() override { return working; }
        float getRenderScale() override
        {
            const auto* image = base->getImage();
            return (float) juce::jmax (image->width, image->height) / 1024.0f;
        }

        HeadlessAppComponent app;
        SxImageRgbaBytes* photo = nullptr;
        SxImageRgbaBytes* working = nullptr;
        LayerManager manager;
        StaticImageLayer* base = nullptr;
        ChalkEffect* chalk = nullptr;
    };
}

static void BM_ChalkRenderWorkingSize (benchmark::State& state)
{
    ChalkScene scene (false);

    for (auto _ : state)
    {
        scene.chalk->setDirty (true);
        benchmark::DoNotOptimize (scene.manager.composeLayers (nullptr, false, false));
    }
}
BENCHMARK (BM_ChalkRenderWorkingSize)->Unit (benchmark::kMillisecond)->MinTime (3.0);

static void BM_ChalkRenderFullSize (benchmark::State& state)
{
    ChalkScene scene (true);

    for (auto _ : state)
    {
        scene.chalk->setDirty (true);
        auto* result = scene.manager.composeLayers (nullptr, false, true);
        benchmark::DoNotOptimize (result);
        result->release();
    }
}
BENCHMARK (BM_ChalkRenderFullSize)->Unit (benchmark::kMillisecond)->MinTime (5.0);
