#pragma once

// The scene the render benchmarks of the drawing media share: one medium
// (table defaults, fixed seed, no finish) over a photo with the values a Paper
// layer on canvas would publish, rendered again and again as the application
// redraws it after a settings change: the working-size preview (1501 pixels
// on the long side) and the full-size render (buffers freed as in the
// application). The photo is the sample photograph when it is in the cache
// (scripts/sample-photo.sh), else a synthetic one of its size. GPU work
// follows LP_NUM_THREADS.
#include <benchmark/benchmark.h>
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerManagerCallback.h"
#include "layers/stack/StaticImageLayer.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "maincomponent/GenericAppComponent.h"
#include <cmath>
#include <functional>
#include <memory>

namespace benchscene
{
    using RgbaPtr = SxOwned<SxImageRgbaBytes>;

    inline SxImageRgbaBytes* loadBenchPhoto()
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

    inline SxImageRgbaBytes* fitWorkingImage (const SxImageRgbaBytes& photo)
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
        explicit DrawingScene (bool fullSize, const std::function<void (Medium&)>& setUp = {})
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

            if (setUp)
                setUp (*layer);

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
    void renderWorkingSize (benchmark::State& state, const std::function<void (Medium&)>& setUp = {})
    {
        DrawingScene<Medium> scene (false, setUp);

        for (auto _ : state)
        {
            scene.layer->setDirty (true);
            benchmark::DoNotOptimize (scene.manager.composeLayers (nullptr, false, false));
        }
    }

    template <class Medium>
    void renderFullSize (benchmark::State& state, const std::function<void (Medium&)>& setUp = {})
    {
        DrawingScene<Medium> scene (true, setUp);

        for (auto _ : state)
        {
            scene.layer->setDirty (true);
            auto* result = scene.manager.composeLayers (nullptr, false, true);
            benchmark::DoNotOptimize (result);
            result->release();
        }
    }
}
