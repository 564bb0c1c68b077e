#include "layers/conte/ConteEffect.h"
#include "layers/conte/ConteEffectGrid.h"
#include "layers/chalk/ToothGround.h"
#include "layers/chalk/SmallFormField.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/WorkStop.h"
#include "gpu/SpriteSheet.h"
#include <memory>

using namespace drawingsteps;

namespace
{
    // How much of the tooth a scumble's working over fills, before its band:
    // at the band's near edge, and where the photo lies deep in its band's
    // far end (a night sky in the shadows), worked over until the stick's
    // colour all but covers the paper.
    constexpr float scumbleGroundStrength = 0.45f;

    // The band's blur over forms smaller than a stroke, in working pixels.
    constexpr float fineBandBlur = 1.5f;
    constexpr float deepScumbleGroundStrength = 0.8f;

    // A scumble is worked over and over into the paper, its turns crossing
    // until they lie as a broken tone with the curls showing in it: laid
    // under the turns in the stick's colour, worked into the tooth the
    // turns are drawn over (from their grid's paper offset). Without it
    // each turn of the stick stood on bare paper as a loop of its own.
    // depth: the band's depth (contegrid::buildBandDepth) of the stroke
    // image's size, or null.
    void layScumbleGround (SxImageRgbaBytes& strokes, PackedColor colour, const SxImageAlphaByte* grain,
                           float grainScale, const float grainOffset[2], const SxImageAlphaByte* depth)
    {
        // The tooth's tops take it, its pits keep some paper.
        chalkgrid::layToothGround (strokes, grain, grainScale, grainOffset, [colour, depth] (int x, int y, float tooth, PackedColor& c)
        {
            c = colour;
            const float deep = depth != nullptr ? (float) depth->getRow (y)[x] / 255.0f : 0.0f;
            return (scumbleGroundStrength + (deepScumbleGroundStrength - scumbleGroundStrength) * deep) * (0.35f + 0.65f * tooth);
        });
    }
}

//==============================================================================
void ConteEffect::renderChosenStrokes (const LayerRenderContext& context)
{
    // Texture Size never picks the renderer.
    if (shadeStyle == fill)
        renderFillStrokes (context);
    else
        renderHatchStrokes (context);
}

void ConteEffect::renderFillStrokes (const LayerRenderContext& context)
{
    if (! canRender (context))
        return dropStrokeImages();

    const float s = context.renderScale;
    const auto& base = *context.baseImage;

    // A stop is heard between the steps: at full size each takes seconds.
    workstop::check();
    const auto directions = getDirectionMap (base);
    workstop::check();

    // The photo itself decides where strokes go: no saturation change, no
    // finish. It is only read, so it is copied only to bring it to the working size.
    OwnedRgba fitted (context.preview ? nullptr : makeWorkingSizeCopy (base, *context.inputImage));
    workstop::check();
    const auto& colours = fitted ? *fitted : base;
    const float q = fitted ? (float) fitted->width / (float) context.inputImage->width : 1.0f;
    auto* strokes = makeStrokeImage (context, false);

    if (strokes == nullptr)
        return;

    // The band's blur is meant for the picture at the render's scale; the
    // mask is made on the fitted colour source, so it is scaled by q too.
    OwnedAlpha mask (contegrid::buildShadeAreaMask (colours, shadeArea, (blendArea * 0.6f + 0.4f) * 25.0f * s * q,
                                                    contegrid::bandToneSoftness (blendArea)));
    workstop::check();

    float paperScale = 0.5f, pressureScale = 0.9f;
    OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

    StrokeAtlas atlas;
    std::unique_ptr<SpriteSheet> sheet (loadStrokeSheet (context, atlas));

    const auto colour = getStrokeColour();

    if (currentSegmentColor >= 0 && currentSegmentColor < numPaletteColours)
        color = colour;

    auto settings = makeGridSettings (*strokes, atlas, s, pressureScale, mask.get(), colours, q);

    // Over forms smaller than a stroke the band is read nearly unblurred:
    // blurred as broadly as elsewhere, a small face's eyes, mouth and the
    // shadows between them ran into one patch of the band. Elsewhere it
    // holds the strokes' build-up inside the broad band to the photo's own
    // depth in it (keepToFineBand).
    const SmallFormField smallForms ({ &colours, q }, settings.strokeSize * settings.lengthFactor);
    OwnedAlpha fineMask (contegrid::buildShadeAreaMask (colours, shadeArea, fineBandBlur * s * q,
                                                        contegrid::bandToneSoftness (blendArea)));
    settings.fineMask = fineMask.get();

    if (! smallForms.isEmpty())
        settings.smallForms = &smallForms;

    workstop::check();
    auto grid = contegrid::buildFillGrid (*sheet, settings, directions);
    workstop::check();

    if (grid.sprites.empty())
        copyInputColours (context);

    drawSprites (*strokes, drawsAboveWorkingSize (context), *sheet, grid.sprites, grid.offset, grain.get(), colours, s * paperScale, 0.0f);
    workstop::check();
    contegrid::keepToFineBand (*strokes, settings);
    fineMask.reset();
    mask.reset();

    fitted.reset();
    restartStrokesAfterRender (getSeedInteger());
    grid.sprites.clear();

    makeSmudgeImageIfShown (context, grain.get(), paperScale);
}

void ConteEffect::renderHatchStrokes (const LayerRenderContext& context)
{
    if (! canRender (context))
        return dropStrokeImages();

    const float s = context.renderScale;
    const auto& base = *context.baseImage;

    OwnedRgba colours (makeColourSource (context, strokeColorShift * 0.25f + getEffectiveColorEnhance()));

    if (! colours)
        return dropStrokeImages();

    // A stop is heard between the steps: at full size each takes seconds.
    workstop::check();
    applyArtisticFinish (*colours, context);
    colours->multiplyAlphaByImageAlpha (base);
    workstop::check();

    const float q = context.preview ? 1.0f : fitToWorkingSize (colours, *context.inputImage);
    auto* strokes = makeStrokeImage (context, false);

    if (strokes == nullptr)
        return;

    const float bandBlur = (blendArea * 0.6f + 0.4f) * 25.0f * s * q;
    OwnedAlpha mask (contegrid::buildShadeAreaMask (*colours, shadeArea, bandBlur, contegrid::bandToneSoftness (blendArea)));
    workstop::check();

    float paperScale = 0.5f, pressureScale = 0.9f;
    OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

    StrokeAtlas atlas;
    std::unique_ptr<SpriteSheet> sheet (loadStrokeSheet (context, atlas));

    // A scumble is worked the harder the deeper the photo lies in its band.
    OwnedAlpha depth (shadeStyle == scumble ? contegrid::buildBandDepth (*colours, shadeArea, bandBlur) : nullptr);

    auto settings = makeGridSettings (*strokes, atlas, s, pressureScale, mask.get(), *colours, q);
    settings.depth = depth.get();
    workstop::check();
    auto grid = contegrid::buildHatchGrid (*sheet, settings, shadeStyle, shadeDirection);
    workstop::check();

    if (grid.sprites.empty())
        copyInputColours (context);

    // Of ruled strokes only the first half of the shuffled list is drawn; the
    // lighter scribbles and scumbles are all drawn, one over another.
    const bool ruled = shadeStyle == crosshatch || shadeStyle == hatch;
    drawSprites (*strokes, drawsAboveWorkingSize (context), *sheet, grid.sprites, grid.offset, grain.get(), *colours, s * paperScale, 0.0f, ruled ? 0.5f : 1.0f);
    workstop::check();

    if (shadeStyle == scumble)
    {
        // Brought to the strokes' size as the band's mask is, smoothly.
        if (depth && (depth->width != strokes->width || depth->height != strokes->height))
            depth->resize (strokes->width, strokes->height, 1);

        const bool fits = depth && depth->width == strokes->width && depth->height == strokes->height;
        layScumbleGround (*strokes, settings.colour, grain.get(), s * paperScale, grid.offset, fits ? depth.get() : nullptr);
    }

    colours.reset();
    restartStrokesAfterRender (getSeedInteger());
    grid.sprites.clear();

    if (mask)
    {
        mask->resize (strokes->width, strokes->height, 1);

        if (mask->width == strokes->width && mask->height == strokes->height)
            strokes->multiplyAlphaByMask (*mask);
    }

    makeSmudgeImageIfShown (context, grain.get(), paperScale);
}

contegrid::Settings ConteEffect::makeGridSettings (const SxImageRgbaBytes& strokes, const StrokeAtlas& atlas,
                                                   float renderScale, float pressureScale,
                                                   const SxImageAlphaByte* mask, const SxImageRgbaBytes& colours,
                                                   float ratio)
{
    contegrid::Settings settings;
    settings.width = (float) strokes.width;
    settings.height = (float) strokes.height;
    settings.pressure = getStrokePressure (bristleStrength) * atlas.pressureFactor * pressureScale;
    settings.strokeSize = (mBrushSize * 25.0f + 15.0f) * renderScale * atlas.sizeFactor;
    settings.density = atlas.density;
    settings.variation = mVariation;
    settings.lengthFactor = getStrokeLengthFactor();
    settings.seed = getPlacementSeed();
    settings.colour = getStrokeColour();
    settings.mask = mask;
    settings.colours = &colours;
    settings.ratio = ratio;
    return settings;
}
