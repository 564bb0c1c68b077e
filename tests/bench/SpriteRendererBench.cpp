/*
 * Times the drawing of textured stamps, and the CPU-side filling of the pixel constants on its
 * own. The renderer benchmarks share one lazily built scene of sheet, stamps, paper, source and
 * target; two of them hand their renderer to a common timing function that takes the GL lock,
 * makes the context current and then loops. Random data comes from fixed seeds, which keeps the
 * work comparable between runs.
 */
#include <benchmark/benchmark.h>
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpritePixelConstants.h"
#include "gpu/SpriteRendererCharcoal.h"
#include "gpu/SpriteSheet.h"

#include <random>

// A full-size drawing: 100,000 stamps of 48 x 16 pixels from one sheet into a
// 4000 x 3000 picture, upload of the sheet and read-back included.
// llvmpipe's threads follow LP_NUM_THREADS.
namespace
{
    constexpr int numSprites = 100000, targetWidth = 4000, targetHeight = 3000;

    // Everything the renderer benchmarks draw with. The members are initialised before the
    // constructor body runs, so paper and source already have their pixels when the body fills
    // them. Members are destroyed in reverse order, so the sprites go before the sheet their
    // frames were set from.
    struct Scene
    {
        Scene()
        {
            std::mt19937 rng (7);
            auto* atlas = new SxImageRgbaBytes (192, 64);
            for (int y = 0; y < atlas->height; ++y)
                for (int x = 0; x < atlas->width; ++x)
                    atlas->setPixel (packed::make ((uint8_t) (rng() % 256), 255, 255, 255), x, y);

            SxPropertySet description;
            description.setValue ("count", 16);
            for (int k = 1; k <= 16; ++k)
            {
                const juce::String p (k);
                // Keys count from 1 and the cells run row by row, four to a row: k = 6 gives x = 5
                // % 4 * 48 = 48 and y = 5 / 4 * 16 = 16. Sixteen cells of 48 x 16 fill the 192 x
                // 64 atlas exactly.
                description.setValue (p + "_x", (k - 1) % 4 * 48);
                description.setValue (p + "_y", (k - 1) / 4 * 16);
                description.setValue (p + "_width", 48);
                description.setValue (p + "_height", 16);
            }
            sheet.loadSpriteSheet (atlas, description, 1.0f);

            std::uniform_real_distribution<float> u (0.0f, 1.0f);
            for (int i = 0; i < numSprites; ++i)
            {
                auto s = std::make_unique<Sprite>();
                // Frame indices count from 0, unlike the keys of the description, so i % 16 goes
                // through the whole sheet in turn.
                s->setFrame (sheet, i % 16);
                s->setPosition (u (rng) * targetWidth, u (rng) * targetHeight);
                s->setSize (48, 16);
                s->setRotation (u (rng) * 6.28f);
                s->setColor (packed::make (255, 40, 40, 50));
                s->setOpacity (0.8f);
                s->setTextureStrength (0.5f);
                s->setOptions (u (rng), 0, 0);
                sprites.push_back (std::move (s));
            }

            for (size_t i = 0; i < paper.getNumBytes(); ++i)
                paper.pixels[i] = (uint8_t) (rng() % 256);
            for (size_t i = 0; i < source.getNumBytes(); ++i)
                source.pixels[i] = (uint8_t) (i * 13 >> 5);
        }

        SpriteSheet sheet;
        SpriteList sprites;
        SxImageAlphaByte paper { 512, 512 };
        SxImageRgbaBytes source { targetWidth, targetHeight };
        SxImageRgbaBytes target { targetWidth, targetHeight };
    };

    // Built at the first call and kept until the program ends. Callers fetch it before their
    // timing loop, so the costly construction stays out of the figures. The target is shared too
    // and is not refilled between benchmarks.
    Scene& scene()
    {
        static Scene s;
        return s;
    }

    // The lock is held from before the context is made current until the loop ends. Without a
    // context the benchmark is marked as failed and returns before drawing.
    void run (benchmark::State& state, SpriteRendererVBOTextured& renderer)
    {
        auto& s = scene();
        const GLLock::ScopedLockType lock (glLock);

        if (! GPUImageOpenGLESContext::useContext())
        {
            state.SkipWithError ("no GPU context");
            return;
        }

        for (auto _ : state)
            renderer.renderSprites (s.target, s.sprites, true, nullptr, true, 0.0f, 1.0f, true);

        // kIsRate divides the total by the elapsed time: 10 iterations in 2 seconds would show
        // 500,000 sprites/s.
        state.counters["sprites/s"] = benchmark::Counter ((double) numSprites * (double) state.iterations(),
                                                          benchmark::Counter::kIsRate);
    }
}

static void BM_SpriteRendererCharcoal100k (benchmark::State& state)
{
    auto& s = scene();
    const float offset[2] = { 0.0f, 0.0f };
    SpriteRendererCharcoal renderer (&s.sheet, &s.paper, offset, &s.source, 1.0f, 0.5f);
    run (state, renderer);
}
BENCHMARK (BM_SpriteRendererCharcoal100k)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_SpriteRendererPlain100k (benchmark::State& state)
{
    SpriteRendererVBOTextured renderer (&scene().sheet, nullptr, 1.0f);
    run (state, renderer);
}
BENCHMARK (BM_SpriteRendererPlain100k)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_SpriteRendererNoSprites (benchmark::State& state)
{
    SpriteRendererVBOTextured renderer (&scene().sheet, nullptr, 1.0f);
    auto& s = scene();
    // The same call as in run() but with an empty list, so the figure is what a render costs apart
    // from its stamps.
    SpriteList none;
    const GLLock::ScopedLockType lock (glLock);
    for (auto _ : state)
        renderer.renderSprites (s.target, none, true, nullptr, true, 0.0f, 1.0f, true);
}
BENCHMARK (BM_SpriteRendererNoSprites)->Unit (benchmark::kMillisecond)->UseRealTime();

// The pixel constants of a quarter of a full-size render (a working-size
// source stretched over it, the grain at a scale that is not whole) and of a
// whole working-size render (source as large as the target), filled a band
// of rows at a time as the renderer does.
template <typename Image>
static Image makeNoise (int width, int height, uint32_t seed)
{
    Image image (width, height);
    std::mt19937 rng (seed);
    for (size_t i = 0; i < image.getNumBytes(); ++i)
        image.pixels[i] = (uint8_t) rng();
    return image;
}

static void BM_SpritePixelConstants (benchmark::State& state)
{
    const bool fullSize = state.range (0) != 0;
    // Static, so both arguments reuse the same noise and it is made only once; constants is given
    // pointers to these images.
    static const auto source = makeNoise<SxImageRgbaBytes> (1501, 1125, 3);
    static const auto grain = makeNoise<SxImageAlphaByte> (512, 512, 5);

    const float offset[2] = { 1234.5f, 678.25f };
    // 2112 x 1584 is half of 4224 x 3168 in each direction, which makes the piece a quarter of the
    // full-size target passed to setPiece.
    const int W = fullSize ? 2112 : 1501, H = fullSize ? 1584 : 1125;
    SpritePixelConstants constants (&source, { 0, 0, source.width, source.height }, &grain,
                                    fullSize ? 1.406f : 0.5f, offset);
    const int bandRows = fullSize ? 396 : 563; // bands of at most 4 MB, as the renderer fills them
    std::vector<uint8_t> band ((size_t) W * 4 * (size_t) bandRows);

    for (auto _ : state)
    {
        constants.setPiece (W, H, 0.0f, 0.0f, fullSize ? 4224.0f : (float) W, fullSize ? 3168.0f : (float) H);
        for (int y = 0; y < H; y += bandRows)
            constants.fill (band.data(), (size_t) W * 4, y, std::min (bandRows, H - y));
        benchmark::DoNotOptimize (band.data());
    }
}
BENCHMARK (BM_SpritePixelConstants)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();
