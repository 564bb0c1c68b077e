#include "layers/FirstRenderWarmUp.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "layers/paper/CanvasEffectV2.h"
#include "platform/PaperGrainTiling.h"
#include "foundation/SxImageRgbaBytes.h"
#include "platform/SxResourcePack.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/TiledImageJobs.h"
#include "foundation/FailureReason.h"
#include "foundation/ScriptTrace.h"
#include <memory>
#include <new>

using namespace drawingsteps;

namespace
{
    // Sides that are not powers of two, as a photo's working size, and a
    // finish texture that is one, as the pack's: Mesa readies different code
    // for the two kinds of texture.
    constexpr int pictureWidth = 37, pictureHeight = 29;
    constexpr int finishTextureSide = 16;

    SxImageRgbaBytes* makePicture (int width, int height, PackedColor colour)
    {
        auto* picture = new SxImageRgbaBytes (width, height);

        if (picture->hasPixels())
            picture->fill (colour);

        return picture;
    }

    void readyFinishProgram()
    {
        OwnedRgba picture (makePicture (pictureWidth, pictureHeight, packed::make (255, 128, 96, 64)));
        OwnedRgba texture (makePicture (finishTextureSide, finishTextureSide, packed::make (255, 160, 160, 160)));

        if (! picture || ! texture)
            return;

        const GLLock::ScopedLockType lock (glLock);
        overlayTextureTiled (*picture, *texture, 0.5f);
    }

    // Its copy goes at once: the decoded atlas stays in the process's cache.
    void decodeStrokeAtlas()
    {
        juce::String description;
        OwnedRgba atlas (chalksettings::loadStrokeAtlas ("Charcoal", "charcoal_brushes", "Charcoal_brushes_atlas", description));
    }
}

void warmUpFirstRender (const std::function<bool()>& keepGoing, PaperGrains paperGrains)
{
    // What the warm-up was doing, for the line that says it failed.
    const char* step = "readying the drawing layers' finish on the GPU";

    try
    {
        if (GPUImageOpenGLESContext::isAvailable())
            readyFinishProgram();

        // The chalk's stamps: their grain and atlas.
        step = "decoding the chalk's grain";

        if (! keepGoing())
            return;

        loadPaperGrainCached ("Charcoal_Uneven_t");
        step = "decoding the chalk's brush atlas";

        if (! keepGoing())
            return;

        decodeStrokeAtlas();

        if (paperGrains == PaperGrains::whenUsed)
            return;

        // A new paper layer takes any of the styles.
        step = "decoding the paper grains";

        for (int style = 0; style < CanvasEffectV2::numPaperStyles; ++style)
        {
            if (! keepGoing())
                return;

            CanvasEffectV2::PaperStyle paper;

            if (CanvasEffectV2::getPaperStyle (style, paper))
                loadResourceGrayCached ("Canvas", paper.grainName);
        }
    }
    catch (const abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        // Only a head start: the program goes on without the rest, and a
        // render that needs what failed meets the failure itself.
        const auto reason = describeCurrentException();

        try
        {
            traceForScripts ("warm-up ended: " + juce::String (step) + " failed: " + reason);
        }
        catch (const std::bad_alloc&)
        {
            // Out of memory, the line cannot be made: the warm-up ends unsaid.
        }
    }
}

//==============================================================================
FirstRenderWarmUp::FirstRenderWarmUp (PaperGrains paperGrains)
    : thread ([this, paperGrains] { warmUpFirstRender ([this] { return ! stopping.load(); }, paperGrains); })
{
}

FirstRenderWarmUp::~FirstRenderWarmUp()
{
    stop();
}

void FirstRenderWarmUp::stop()
{
    stopping = true;
    waitUntilDone();
}

void FirstRenderWarmUp::waitUntilDone()
{
    if (thread.joinable())
        thread.join();
}
