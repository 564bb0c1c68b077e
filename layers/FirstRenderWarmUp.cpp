#include "layers/FirstRenderWarmUp.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "layers/paper/CanvasEffectV2.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxResourcePack.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteSheet.h"
#include "gpu/TiledImageJobs.h"
#include <memory>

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

    void readyStampProgram (const SxImageAlphaByte* grain)
    {
        juce::String description;
        auto* atlas = chalksettings::loadStrokeAtlas ("Charcoal", "charcoal_brushes", "Charcoal_brushes_atlas", description);

        if (atlas == nullptr)
            return;

        SpriteSheet sheet;
        sheet.loadSpriteSheet (atlas, description, 1.0f);

        OwnedRgba target (makePicture (pictureWidth, pictureHeight, 0));
        OwnedRgba colours (makePicture (pictureWidth, pictureHeight, packed::make (255, 120, 110, 100)));

        if (! target || ! colours || sheet.getNumFrames() == 0)
            return;

        SpriteList sprites;
        auto* sprite = new Sprite();
        sprites.emplace_back (sprite);
        sprite->setFrame (sheet, 0);
        sprite->setPosition ((float) pictureWidth * 0.5f, (float) pictureHeight * 0.5f);
        sprite->setSize (12.0f, 12.0f);
        sprite->setTextureStrength (0.5f);

        const float paperOffset[2] = { 0.0f, 0.0f };
        drawSprites (*target, sheet, sprites, paperOffset, grain, *colours, 0.5f, 0.35f);
    }
}

void warmUpFirstRender (const std::function<bool()>& keepGoing)
{
    // The chalk's stamps first: their grain, atlas and program are the
    // largest share, and the photo does not change them.
    const auto* grain = loadResourceGrayCached ("Canvas", "Charcoal_Uneven_t");
    const bool gpu = GPUImageOpenGLESContext::isAvailable();

    if (! keepGoing())
        return;

    if (gpu)
        readyStampProgram (grain);

    if (! keepGoing())
        return;

    if (gpu)
        readyFinishProgram();

    // A new paper layer takes any of the styles.
    for (int style = 0; style < CanvasEffectV2::numPaperStyles; ++style)
    {
        if (! keepGoing())
            return;

        CanvasEffectV2::PaperStyle paper;

        if (CanvasEffectV2::getPaperStyle (style, paper))
            loadResourceGrayCached ("Canvas", paper.grainName);
    }
}

//==============================================================================
FirstRenderWarmUp::FirstRenderWarmUp()
    : thread ([this] { warmUpFirstRender ([this] { return ! stopping.load(); }); })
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
