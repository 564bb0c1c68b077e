#include "StrokeMediaTestSupport.h"
#include "layers/FirstRenderWarmUp.h"
#include "layers/chalk/ChalkEffect.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "layers/paper/CanvasEffectV2.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "foundation/ScriptTrace.h"
#include "foundation/SxImageRgbaBytes.h"
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>

// Each test runs in a process of its own, so the warm-up here meets empty
// caches and programs that were never drawn with, as at start-up.
namespace
{
    // A gradient with a dark disc: strokes of several colours and directions.
    SxImageRgbaBytes* makePhoto()
    {
        auto* photo = new SxImageRgbaBytes (120, 80);

        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                const float dx = (float) x - 45.0f, dy = (float) y - 40.0f;
                photo->setPixel (dx * dx + dy * dy < 25.0f * 25.0f ? packed::make (255, 40, 30, 60)
                                                                   : packed::make (255, (uint8_t) (110 + x), (uint8_t) (140 + y), 90),
                                 x, y);
            }

        return photo;
    }

    // The default stack: a paper and a chalk with its finish, which between
    // them use everything the warm-up readies.
    struct WarmUpTest : public StrokeRenderTest
    {
        WarmUpTest() : StrokeRenderTest (makePhoto(), 120)
        {
            auto* paper = new CanvasEffectV2();
            paper->setLayerCallback (&host);
            manager.appendLayer (paper);

            chalk = addMedium<ChalkEffect>();
            chalk->overlayStrength = 0.8f;
        }

        std::vector<uint8_t> renderPicture()
        {
            manager.markAllLayersDirty();
            SxOwned<SxImageRgbaBytes> picture (manager.composeLayers (nullptr, false, true));

            if (picture == nullptr || ! picture->hasPixels())
                return {};

            return std::vector<uint8_t> (picture->pixels, picture->pixels + picture->getNumBytes());
        }

        ChalkEffect* chalk = nullptr;
    };
}

TEST_F (WarmUpTest, ARenderWhileItRunsDrawsThePictureOfARenderAfterIt)
{
    if (! GPUImageOpenGLESContext::isAvailable())
        GTEST_SKIP() << "no GPU context";

    FirstRenderWarmUp warmUp;
    const auto during = renderPicture();
    warmUp.waitUntilDone();

    // Nothing kept from the first render: the second makes every step again.
    drawingsteps::forgetKeptResults();
    const auto after = renderPicture();

    ASSERT_FALSE (during.empty());
    EXPECT_TRUE (during == after);
}

TEST_F (WarmUpTest, QuittingWhileItRunsLeavesTheGpuFreeAndRendersUnchanged)
{
    if (! GPUImageOpenGLESContext::isAvailable())
        GTEST_SKIP() << "no GPU context";

    // Before any warm-up: what it leaves behind must not change a render.
    const auto before = renderPicture();

    // Each stops wherever it got to, a GPU step included.
    for (int i = 0; i < 3; ++i)
    {
        FirstRenderWarmUp warmUp;

        if (i == 1)
            warmUp.stop();
    }

    ASSERT_TRUE (glLock.tryEnter());
    glLock.exit();

    FirstRenderWarmUp().waitUntilDone();
    drawingsteps::forgetKeptResults();

    ASSERT_FALSE (before.empty());
    EXPECT_TRUE (before == renderPicture());
}

// A step that fails ends the warm-up there, and a script is told what failed
// and why: it is only a head start, and its thread throwing would end the
// program at start-up.
TEST (FirstRenderWarmUp, AFailingStepEndsItAndSaysWhatFailedAndWhy)
{
    // Tracing is settled once a process: this test runs in one of its own.
    setenv ("LUMIVALE_TRACE", "1", 1);
    ASSERT_TRUE (isTracingForScripts()) << "tracing was settled before this test asked for it";

    struct CapturedErrors
    {
        CapturedErrors()    { saved = std::cerr.rdbuf (said.rdbuf()); }
        ~CapturedErrors()   { std::cerr.rdbuf (saved); }

        std::ostringstream said;
        std::streambuf* saved = nullptr;
    };

    // Asked before the chalk's atlas, the second time: it fails there.
    int asked = 0;
    const auto failsAtTheAtlas = [&asked]
    {
        if (++asked == 2)
            throw std::runtime_error ("the pack went away");

        return true;
    };

    CapturedErrors errors;
    EXPECT_NO_THROW (warmUpFirstRender (failsAtTheAtlas));
    EXPECT_EQ (asked, 2);
    EXPECT_EQ (errors.said.str(), "warm-up ended: decoding the chalk's brush atlas failed: the pack went away\n");
}
