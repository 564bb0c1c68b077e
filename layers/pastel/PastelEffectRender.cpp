#include "layers/pastel/PastelEffect.h"
#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "layers/chalk/SmallFormField.h"
#include "layers/chalk/ThinLineStrokes.h"
#include "layers/chalk/ThinLines.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "layers/pastel/PastelEffectStamps.h"
#include "layers/pastel/PastelEffectUnderpainting.h"
#include "layers/pastel/PastelKeptImage.h"
#include "layers/paper/CanvasEffectV2.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "foundation/ColorAdjustments.h"
#include "foundation/FloatToInt.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/WorkStop.h"
#include "platform/PaperGrainTiling.h"
#include "platform/SxResourcePack.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteSheet.h"
#include "gpu/TiledImageJobs.h"
#include <cstring>

using namespace drawingsteps;

namespace
{
    // Everything the colour source of a render is made from: the photo's
    // bytes, the sizes, the saturation and the artistic finish. Equal keys
    // make equal colour sources.
    uint64_t colourSourceKey (const LayerRenderContext& context, float saturation, const juce::String& overlayName,
                              float finishStrength)
    {
        uint64_t key = chalkgrid::digestOf (*context.baseImage);

        const auto mix = [&key] (uint64_t value)
        {
            key = (key ^ value) * 0xc4ceb9fe1a85ec53ull;
            key ^= key >> 31;
        };

        const auto bitsOf = [] (float value)
        {
            uint32_t bits;
            std::memcpy (&bits, &value, sizeof (bits));
            return (uint64_t) bits;
        };

        const auto pair = [] (int a, int b) { return ((uint64_t) (uint32_t) a << 32) | (uint32_t) b; };
        const auto fitted = workingSizeFor (*context.inputImage);

        mix (pair (context.inputImage->width, context.inputImage->height));
        mix (pair (fitted.x, fitted.y));
        mix (bitsOf (saturation));
        mix (bitsOf (finishStrength));
        mix (bitsOf (context.renderScale));
        mix (context.preview ? 1 : 0);
        mix ((uint64_t) overlayName.hashCode64());
        return key;
    }

    // The grain level that the pastel's colour darkens to at most: pits
    // deeper than it are bridged.
    constexpr int shallowestPit = 110;

    // The picture lit by the relief of the chosen paper; the grain style also
    // darkens it by the grain itself.
    void applyPaperRelief (SxImageRgbaBytes& picture, const pastel::PaperChoice& paper, float paperScale, float s,
                           float reliefFactor)
    {
        pastel::ReliefStyle style;

        if (! pastel::getReliefStyle (paper.style, style))
            return;

        const float a3 = (paperScale * 0.25f - 0.125f + 1.0f) * style.grainFactor;

        // Borrowed from the pack's grey cache, fitted to its scale so that it
        // does not repeat within the picture; only the inverted grain needs a copy.
        const auto scaled = loadPaperGrainForScale (style.grainName, s * a3, std::max (picture.width, picture.height));
        const SxImageAlphaByte* relief = scaled.grain;
        const float grainScale = scaled.scale;
        OwnedAlpha inverted;

        if (relief == nullptr || ! relief->hasPixels())
            return;

        if (style.invertGrain)
        {
            inverted.reset (new SxImageAlphaByte (*relief));

            if (! inverted)
                return;

            inverted->invert();
            relief = inverted.get();
        }

        const float w = style.strengthFactor * reliefFactor * CanvasEffectV2::toothDepth;

        if (! style.multiplyGrain)
        {
            applyPaperLighting (picture, *relief, grainScale, -45.0f, 55.0f, (paper.depth * 2.25f + 0.15f) * w * 4.0f, 1.0f, 1.0f);
            return;
        }

        applyPaperLighting (picture, *relief, grainScale, -45.0f, 55.0f, (paper.depth * 0.25f + 0.15f) * w * 4.0f, 1.0f, 1.0f);

        // The grain is laid at the scale of the lit relief, so that it keeps
        // its size against the picture at every render size. Pastel lies on
        // the tops of the tooth and bridges its pits: the deepest pits darken
        // the picture no more than a shallow valley does, and the grain is
        // laid once. Laid twice with its pits at full depth it stained a
        // clear sky with dark blotches and black specks.
        const float q = (1.0f - paper.depth) * 0.95f;
        uint8_t table[256];

        for (int g = 0; g < 256; ++g)
            table[g] = (uint8_t) clampToByte ((float) std::max (g, shallowestPit) * (1.0f - q) + q * 255.0f);

        CanvasEffectV2::multiplyByTiledGrain (picture, *relief, grainScale, table, 1);
    }
}

//==============================================================================
void PastelEffect::render (LayerRenderContext& context)
{
    StudioBaseEffect::render (context);

    const GLLock::ScopedLockType lock (glLock);

    // Without a GPU nothing can be drawn: the layer passes the picture below on.
    if (! GPUImageOpenGLESContext::useContext())
        return replaceStrokeImage (nullptr);

    drawPastel (context);
    GPUImageOpenGLESContext::useContext();
}

void PastelEffect::drawPastel (const LayerRenderContext& context)
{
    auto* input = context.inputImage;
    auto* base = context.baseImage;

    // Nothing to draw from: the layer shows the picture below it.
    if (! hasPixels (input) || ! hasPixels (base))
    {
        replaceStrokeImage (nullptr);
        return;
    }

    const float s = context.renderScale;

    // The colour source: the photo with its saturation changed, its finish
    // and the photo's alpha. Working-size renders keep it, as they keep the
    // underpainting: a change of the stroke or paper settings leaves both.
    static auto* keptColours = new PastelKeptImage();
    const float saturation = strokeColorShift * 0.25f + getEffectiveColorEnhance();
    const bool keep = ! context.releaseBuffers;
    const uint64_t colourKey = keep ? colourSourceKey (context, saturation, getEffectiveOverlayName(),
                                                       getEffectiveFinishStrength())
                                    : 0;
    // Shared with the keeper: the colours are only read once made.
    OwnedRgba colours (keep ? keptColours->shareFor (colourKey) : nullptr);
    const bool madeColours = ! colours;

    // The stamps read them at the working size; a finish's texture lies at
    // the picture's own size, so with one they are made at that size.
    const float finish = getEffectiveFinishStrength();
    const bool withoutFinish = getEffectiveOverlayName().isEmpty() || ! std::isfinite (finish) || finish == 0.0f;
    bool madeAtWorkingSize = false;

    if (madeColours)
        colours.reset (makeColourSourceAtReadSize (context, saturation, true, withoutFinish, madeAtWorkingSize));

    if (! colours)
    {
        replaceStrokeImage (nullptr);
        return;
    }

    // A stop is heard between the steps: at full size each takes seconds.
    workstop::check();

    // The direction field of the photo's structure, and the ratios into it.
    const auto directions = getDirectionMap (*base);
    workstop::check();

    if (madeColours)
    {
        if (! madeAtWorkingSize)
        {
            applyArtisticFinish (*colours, context);
            colours->multiplyAlphaByImageAlpha (*base);

            if (! context.preview)
                fitToWorkingSize (colours, *input);
        }

        if (keep)
            keptColours->keepShared (colourKey, *colours);
    }

    // 1 unless the colour source was brought to the working size.
    const float colourRatio = (float) colours->width / (float) input->width;

    replaceStrokeImage (nullptr);

    // The underpainting: the colour source smoothed with its edges kept,
    // brought to the input's size. The smoothing runs in its reduced form:
    // the exact one costs tens of seconds on the CPU-rendered GPU of a
    // small machine, for a picture that differs by a few levels.
    // Working-size renders keep it: it depends on the colours alone.
    workstop::check();
    OwnedRgba underpainting (makeUnderpainting (*colours, ! context.releaseBuffers));
    workstop::check();

    // The stamps take the colours as pastel works them: masses blocked in,
    // all but the strongly marked forms and textures dropped. A soft stick
    // is broad: a chalk keeps more of the small forms than it does.
    OwnedRgba blockedColours (underpainting ? underpainting->clone() : nullptr);

    if (blockedColours)
        keepMarkedDetail (*blockedColours, *colours, 48);

    const SxImageRgbaBytes& stampColours = blockedColours && blockedColours->width == colours->width
                                            && blockedColours->height == colours->height ? *blockedColours : *colours;

    // A resize to its own size would resample every pixel onto itself.
    workstop::check();

    if (underpainting && (underpainting->width != input->width || underpainting->height != input->height))
        underpainting->resize (input->width, input->height, 4);

    workstop::check();

    // The stroke image, of the input's size, starts as the underpainting;
    // without one, as a copy of the output.
    SxImageRgbaBytes* strokes = nullptr;

    if (underpainting && underpainting->width == input->width && underpainting->height == input->height)
    {
        strokes = underpainting.release();
    }
    else
    {
        strokes = hasPixels (outputImage) ? outputImage->clone() : new SxImageRgbaBytes (input->width, input->height);

        if (underpainting && hasPixels (strokes))
            strokes->copyPixelsFrom (*underpainting);
    }

    underpainting.reset();
    replaceStrokeImage (strokes);

    if (! hasPixels (strokes))
    {
        replaceStrokeImage (nullptr);
        return;
    }

    float paperScale = 0.5f, pressureScale = 0.9f;
    OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

    pastel::PaperChoice paper;

    if (layerManager != nullptr)
        paper = pastel::readPublishedPaper (layerManager->getSettingsDictionary());
    else
        paper.scale = paperScale;

    paperScale = paper.scale;

    // The atlas; the opacity base comes from the generator before it is seeded.
    float density = getStrokeDensity();
    float sizeFactor = 1.0f, opacityFactor = 1.0f, atlasScale = 1.0f;
    juce::String description;
    auto* atlas = createStrokeAtlas (density, sizeFactor, opacityFactor, description, context, atlasScale);
    const float o = getStrokePressure (0.95f) * opacityFactor * pressureScale;

    SpriteSheet sheet;
    sheet.loadSpriteSheet (atlas, description, atlasScale);

    const float T = (mBrushSize * 20.0f + 20.0f) * s * sizeFactor;
    const int seedInteger = chalkgrid::roundSeed (seed);
    setStrokeSeed (chalkgrid::placementSeed (seedInteger, (uint64_t) getClassName().hashCode64(), (uint32_t) brushStyle));

    pastel::StampSettings settings;
    settings.width = (float) strokes->width;
    settings.height = (float) strokes->height;
    settings.stampSize = T;
    settings.cellSize = sheet.getSmallestFittedDimension (T, T);
    settings.opacity = o;
    settings.density = density;
    settings.variation = mVariation;
    settings.lengthFactor = getStrokeLengthFactor();
    settings.colorShift = strokeColorShift;
    settings.colours = &stampColours;
    settings.colourRatio = colourRatio;
    settings.directions = directions.image;
    settings.directionRatioX = directions.mx;
    settings.directionRatioY = directions.my;

    // Lines narrower than a fifth of a stamp are carried through by strokes of their own.
    const ThinLines lines (*colours, chalkgrid::thinLineWidthFor (T * colourRatio));
    settings.lines = &lines;
    settings.lineColours = colours.get();

    // Where the photo's forms are smaller than a stamp (a small face) the
    // stamps are laid finer and nearer its colours.
    const SmallFormField smallForms ({ colours.get(), colourRatio }, T * settings.lengthFactor);

    if (! smallForms.isEmpty())
    {
        settings.smallForms = &smallForms;
        settings.fineColours = colours.get();
    }

    workstop::check();
    auto grid = pastel::buildStampGrid (sheet, settings);
    chalkgrid::shuffleSprites (grid.sprites);
    pastel::addThinLineStrokes (grid, sheet, settings);
    workstop::check();

    strokes->multiplyAlphaByImageAlpha (*base);

    // The stamps conform to the colours below them only a little: they run
    // over the smaller forms' edges, losing some, as a stick's side does.
    // Fully conformed they vanished wherever they crossed an edge, and the
    // underpainting showed the photo's every edge through them.
    drawSprites (*strokes, drawsAboveWorkingSize (context), sheet, grid.sprites, grid.paperOffset, grain.get(), stampColours, (paperScale + 0.05f) * s, 0.3f,
                 1.0f, strokes);

    blockedColours.reset();
    colours.reset();
    restartStrokesAfterRender (seedInteger);
    grid.clear();
    workstop::check();

    applyPaperRelief (*strokes, paper, paperScale, s, getReliefFactor (context, *strokes));
}

float PastelEffect::getReliefFactor (const LayerRenderContext& context, const SxImageRgbaBytes& picture) const
{
    if (! context.releaseBuffers || layerCallback == nullptr)
        return 1.0f;

    // The saved picture keeps the relief the preview showed on the working image.
    const auto* working = layerCallback->getWorkingImage();

    if (! hasPixels (working))
        return 1.0f;

    return CanvasEffectV2::getReliefFactor (juce::jmax (working->width, working->height),
                                            juce::jmax (picture.width, picture.height));
}
