// The paper of the generated pack, built at working size, must not show the
// same tooth again a few hundred pixels on.
#include <gtest/gtest.h>
#include "layers/paper/CanvasEffectV2.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/PackedColor.h"
#include "foundation/SxImageRgbaBytes.h"
#include "platform/SxResourcePack.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
    // The fine texture of the red channel: each pixel less the mean of its 7 x 7 neighbourhood.
    std::vector<float> highPass (const SxImageRgbaBytes& image)
    {
        const int w = image.width, h = image.height, r = 3;
        std::vector<double> sums ((size_t) (w + 1) * (size_t) (h + 1), 0.0);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sums[(size_t) (y + 1) * (size_t) (w + 1) + (size_t) (x + 1)]
                    = packed::red (image.getPixel (x, y)) + sums[(size_t) y * (size_t) (w + 1) + (size_t) (x + 1)]
                      + sums[(size_t) (y + 1) * (size_t) (w + 1) + (size_t) x] - sums[(size_t) y * (size_t) (w + 1) + (size_t) x];

        std::vector<float> fine ((size_t) w * (size_t) h);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const int x0 = std::max (0, x - r), x1 = std::min (w, x + r + 1);
                const int y0 = std::max (0, y - r), y1 = std::min (h, y + r + 1);
                auto at = [&] (int cx, int cy) { return sums[(size_t) cy * (size_t) (w + 1) + (size_t) cx]; };
                const double mean = (at (x1, y1) - at (x1, y0) - at (x0, y1) + at (x0, y0)) / ((x1 - x0) * (y1 - y0));
                fine[(size_t) y * (size_t) w + (size_t) x] = (float) (packed::red (image.getPixel (x, y)) - mean);
            }

        return fine;
    }

    // The highest correlation of the fine texture with itself shifted 200 to
    // 900 pixels across or down (every fourth row of the overlap is compared).
    double worstRepeat (const SxImageRgbaBytes& image, int& worstShift)
    {
        const auto fine = highPass (image);
        const int w = image.width, h = image.height;
        double worst = 0.0;

        for (int d = 200; d <= 900; ++d)
            for (int down = 0; down < 2; ++down)
            {
                const int dx = down ? 0 : d, dy = down ? d : 0;

                if (w - dx < 100 || h - dy < 100)
                    continue;

                double ab = 0.0, aa = 0.0, bb = 0.0;

                for (int y = 0; y + dy < h; y += 4)
                {
                    const float* a = fine.data() + (size_t) y * (size_t) w;
                    const float* b = fine.data() + (size_t) (y + dy) * (size_t) w + dx;

                    for (int x = 0; x + dx < w; ++x)
                    {
                        ab += a[x] * b[x];
                        aa += a[x] * a[x];
                        bb += b[x] * b[x];
                    }
                }

                const double c = aa > 0.0 && bb > 0.0 ? ab / std::sqrt (aa * bb) : 0.0;

                if (c > worst)
                {
                    worst = c;
                    worstShift = down ? -d : d;
                }
            }

        return worst;
    }

    // The grain laid edge to edge over a picture at `scale` picture pixels per
    // grain pixel, as the stroke renderers sample it, into the red channel.
    void layGrain (const SxImageAlphaByte& grain, float scale, SxImageRgbaBytes& picture)
    {
        for (int y = 0; y < picture.height; ++y)
        {
            const uint8_t* row = grain.getRow ((int) ((float) y / scale) % grain.height);

            for (int x = 0; x < picture.width; ++x)
            {
                const uint8_t v = row[(int) ((float) x / scale) % grain.width];
                picture.setPixel (packed::make (255, v, v, v), x, y);
            }
        }
    }

    using OwnedGrain = std::unique_ptr<SxImageAlphaByte, void (*) (SxImageAlphaByte*)>;
    void releaseGrain (SxImageAlphaByte* g) { if (g != nullptr) g->release(); }
}

// A working image is 1500 pixels on its longer side: its paper is laid at the
// scale of that size (the longer side over 1024). The woven canvases too: a
// weave whose threads ran straight and evenly apart came round again every
// few threads.
TEST (PaperRepeat, NoPaperOfTheGeneratedPackRepeatsAtWorkingSize)
{
    if (! GPUImageOpenGLESContext::isAvailable())
        GTEST_SKIP() << "no GPU context";

    resourcepack::setPackFile (juce::File());
    ASSERT_TRUE (resourcepack::findPackFile().existsAsFile()) << "the build draws the pack into the programs' folder";

    const GLLock::ScopedLockType lock (glLock);
    const int width = 1500, height = 1000;
    const float renderScale = (float) width / 1024.0f;

    struct Case { int style; float canvasScale; };

    for (const Case c : { Case { 0, 0.0f }, Case { 0, 0.75f }, Case { 1, 0.75f }, Case { 2, 0.0f }, Case { 3, 0.0f },
                          Case { 3, 0.75f }, Case { 3, 1.0f }, Case { 4, 0.75f } })
    {
        CanvasEffectV2::PaperSettings settings;
        settings.canvasStyle = c.style;
        settings.canvasScale = c.canvasScale;
        settings.canvasDepth = 0.5f;
        settings.canvasColor = packed::make (255, 128, 128, 128);
        settings.canvasColorStrength = 1.0f;

        std::unique_ptr<SxImageRgbaBytes, void (*) (SxImageRgbaBytes*)> paper (new SxImageRgbaBytes (width, height),
                                                                               [] (SxImageRgbaBytes* p) { p->release(); });
        CanvasEffectV2::buildPaper (*paper, settings, renderScale, false);

        int shift = 0;
        EXPECT_LT (worstRepeat (*paper, shift), 0.3) << "style " << c.style << ", scale " << c.canvasScale
                                                     << ": repeats at " << (shift < 0 ? "dy " : "dx ") << std::abs (shift);
    }
}

// The stroke engines lay their grain at a quarter of the picture's scale. On
// a working image the widened grain would come round every 750 pixels, so a
// grain fitted to the picture is laid instead; on a large photo at full size
// it does not repeat, and the grain and its scale stay as they were.
TEST (PaperRepeat, StrokeGrainIsFittedOnlyWhereItWouldRepeat)
{
    resourcepack::setPackFile (juce::File());
    ASSERT_TRUE (resourcepack::findPackFile().existsAsFile()) << "the build draws the pack into the programs' folder";

    for (const char* entry : { "SketchPaper_t", "Charcoal_Uneven_t" })
    {
        const int width = 1500, height = 1000;
        const float renderScale = (float) width / 1024.0f;
        float paperScale = 0.25f;
        OwnedGrain grain (chalksettings::copyStrokePaperGrain (entry, paperScale, renderScale, width), releaseGrain);
        ASSERT_NE (grain, nullptr) << entry;

        std::unique_ptr<SxImageRgbaBytes, void (*) (SxImageRgbaBytes*)> laid (new SxImageRgbaBytes (width, height),
                                                                              [] (SxImageRgbaBytes* p) { p->release(); });
        layGrain (*grain, paperScale * renderScale, *laid);

        int shift = 0;
        EXPECT_LT (worstRepeat (*laid, shift), 0.3) << entry << ": repeats at " << (shift < 0 ? "dy " : "dx ") << std::abs (shift);

        // Full size of a 3000-pixel photo: the grain is laid at half a pixel or more.
        float fullScale = 0.25f;
        OwnedGrain full (chalksettings::copyStrokePaperGrain (entry, fullScale, 3000.0f / 1024.0f, 3000), releaseGrain);
        OwnedGrain plain (chalksettings::copyPaperGrain (entry), releaseGrain);
        ASSERT_NE (full, nullptr);
        ASSERT_NE (plain, nullptr);
        EXPECT_EQ (fullScale, 0.25f) << entry;
        ASSERT_EQ (full->getNumBytes(), plain->getNumBytes()) << entry;
        EXPECT_TRUE (std::equal (full->pixels, full->pixels + full->getNumBytes(), plain->pixels)) << entry;
    }
}
