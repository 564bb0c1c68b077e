/*
 * Draws the stroke layer of a picture in one of two ways: fill strokes guided by a direction map
 * of the photo, or hatch strokes guided by a style and direction setting. Either path prepares a
 * colour source, fits it to the working size unless this is a preview, builds a shade mask from
 * it, loads paper and stroke sheet, lays out a grid of sprites and draws them. The ratio q from
 * the fitting step ties the smaller colour source to input coordinates and is handed on to the
 * mask and the grid. Intermediate images live in scoped holders, while grid settings and the
 * direction map merely borrow pointers, so a holder must outlast the step that reads it.
 */
#include "ConteEffect.h"
#include "ConteEffectGrid.h"
#include "foundation/ColorAdjustments.h"
#include "foundation/FloatToInt.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteRendererCharcoal.h"
#include "gpu/SpriteSheet.h"
#include "gpu/TiledImageJobs.h"
#include "maincomponent/GenericAppComponent.h"
#include <memory>

namespace
{
    // One reference to an image, dropped at the end of the scope.
    template <class Image>
    struct Owned
    {
        Owned() = default;
        // Takes over the caller's reference without adding one, so the caller must not release the
        // image as well.
        explicit Owned (Image* i) : image (i) {}
        ~Owned() { reset(); }
        Owned (const Owned&) = delete;
        Owned& operator= (const Owned&) = delete;

        // The old image is released before the new one is stored, so never pass the image already
        // held.
        void reset (Image* replacement = nullptr)
        {
            if (image != nullptr)
                image->release();

            image = replacement;
        }

        Image* get() const noexcept             { return image; }
        Image* operator->() const noexcept      { return image; }
        Image& operator*() const noexcept       { return *image; }
        // An object whose pixels could not be had counts as false, which lets one test cover both
        // null and a failed allocation. The destructor still releases such an object.
        explicit operator bool() const noexcept { return image != nullptr && image->hasPixels(); }

        Image* image = nullptr;
    };

    using OwnedRgba = Owned<SxImageRgbaBytes>;
    using OwnedAlpha = Owned<SxImageAlphaByte>;

    bool hasPixels (const SxImageRgbaBytes* image) noexcept
    {
        return image != nullptr && image->hasPixels();
    }

    // Equal sizes matter because q is measured against the input's width and the direction map's
    // ratios against the base's, yet both are used in the same grid.
    bool canRender (const LayerRenderContext& context)
    {
        return hasPixels (context.inputImage) && hasPixels (context.baseImage)
                && context.inputImage->width == context.baseImage->width
                && context.inputImage->height == context.baseImage->height;
    }

    // The colour source brought to the working size (the input's aspect
    // fitted into the working bounds, one pixel larger each way) by area
    // averaging. Answers q, the ratio of its width to the input's.
    float fitToWorkingSize (OwnedRgba& colours, const SxImageRgbaBytes& input)
    {
        auto* app = getAppComponent();

        if (app == nullptr)
            return 1.0f;

        const auto bounds = app->getWorkingImageBounds();
        const int64_t bw = truncToInt ((double) (bounds.right - bounds.left));
        const int64_t bh = truncToInt ((double) (bounds.bottom - bounds.top));
        const int64_t a = input.width - 1, b = input.height - 1;
        int64_t fw = a, fh = b;

        // Example with bounds of 1000 x 1000: an input of 4001 x 3001 has a = 4000 and b = 3000,
        // so fw = 1000 and fh = 750, giving 1001 x 751 pixels. A 3001 x 4001 input first gets fh =
        // 1333, which is too tall, so fh becomes 1000 and fw 750. An input one pixel wide or high
        // skips this, which avoids dividing by zero, and keeps its size.
        if (a > 0 && b > 0)
        {
            fw = bw;
            fh = bw * b / a;

            if (fh > bh)
            {
                fh = bh;
                fw = a * bh / b;
            }
        }

        OwnedRgba fitted (new SxImageRgbaBytes ((int) juce::jlimit ((int64_t) 1, (int64_t) INT_MAX, fw + 1),
                                                (int) juce::jlimit ((int64_t) 1, (int64_t) INT_MAX, fh + 1)));

        // On failure colours stays untouched at the input's size, for which a ratio of 1 is
        // correct.
        if (! fitted)
            return 1.0f;

        fitted->resampleRegion (*colours,
                                ImageRegion::of (0.0f, 0.0f, (float) (colours->width - 1), (float) (colours->height - 1)),
                                ImageRegion::of (0.0f, 0.0f, (float) (fitted->width - 1), (float) (fitted->height - 1)),
                                3);
        const float q = (float) fitted->width / (float) input.width;
        colours.reset (fitted.image);
        // Colours now holds this reference. Without clearing the pointer, the destructor of fitted
        // would release the image a second time.
        fitted.image = nullptr;
        return q;
    }

    // The stroke-direction map of the photo, and the ratios into it. The job
    // fits its image into 1000 x 1000 (bilinear) first; the copy is made at
    // that size straight away, which gives the same map without a full-size
    // copy of the photo.
    chalkgrid::DirectionMap makeDirectionMap (const SxImageRgbaBytes& base, OwnedRgba& holder)
    {
        chalkgrid::DirectionMap map;
        int fw = 0, fh = 0;
        tiledjobs::fittedDirectionMapSize (base.width, base.height, fw, fh);
        holder.reset (new SxImageRgbaBytes (juce::jmax (1, fw), juce::jmax (1, fh)));

        if (! holder)
            return map;

        holder->resampleRegion (base, ImageRegion::of (0.0f, 0.0f, (float) (base.width - 1), (float) (base.height - 1)),
                                ImageRegion::of (0.0f, 0.0f, (float) (holder->width - 1), (float) (holder->height - 1)), 1);
        computeStrokeDirectionMap (*holder, true, 1.0f, 12.0f);
        // The map borrows the image, so holder must stay alive and unchanged for as long as the
        // map is read. If the allocation failed above, a default map is returned instead.
        map.image = holder.get();
        // For a photo 4000 pixels wide and a map 1000 wide, mx is 0.25. The axes have their own
        // ratios because each side is rounded to whole pixels.
        map.mx = (float) holder->width / (float) base.width;
        map.my = (float) holder->height / (float) base.height;
        return map;
    }

    // Frees the sprite sheet on every way out of a renderer. The sheet is deleted, not released
    // like the images.
    struct SheetHolder
    {
        ~SheetHolder() { delete sheet; }
        SpriteSheet* sheet = nullptr;
    };

    void drawStrokes (SxImageRgbaBytes& strokes, const SpriteSheet& sheet, const chalkgrid::Grid& grid,
                      const SxImageAlphaByte* grain, const SxImageRgbaBytes& colours, float canvasScale,
                      float endFraction)
    {
        // With no sprites the stroke image is left as it was and no renderer is set up.
        if (grid.sprites.empty())
            return;

        SpriteRendererCharcoal renderer (&sheet, grain, grid.offset, &colours, canvasScale, 0.0f);
        renderer.renderSprites (strokes, grid.sprites, true, nullptr, true, 0.0f, endFraction, true);
    }
}

//==============================================================================
void ConteEffect::render (LayerRenderContext& context)
{
    StudioBaseEffect::render (context);

    // Held until the method returns, so the context check and all drawing below happen under one
    // lock.
    const GLLock::ScopedLockType lock (glLock);

    // Without a GPU nothing can be drawn: the layer passes the picture below on.
    if (! GPUImageOpenGLESContext::useContext())
        return dropStrokeImages();

    // Texture Size never picks the renderer.
    if (shadeStyle == fill)
        renderFillStrokes (context);
    else
        renderHatchStrokes (context);

    GPUImageOpenGLESContext::useContext();
}

void ConteEffect::renderFillStrokes (const LayerRenderContext& context)
{
    if (! canRender (context))
        return dropStrokeImages();

    const float s = context.renderScale;
    const auto& base = *context.baseImage;

    // The photo itself decides where strokes go: no saturation change, no finish.
    OwnedRgba colours (base.clone());

    if (! colours)
        return dropStrokeImages();

    OwnedRgba directionHolder;
    const auto directions = makeDirectionMap (base, directionHolder);

    // Must come before the mask and the grid, since it replaces the image in colours and q
    // describes that new size. A preview keeps the full-size copy, hence the ratio 1.
    const float q = context.preview ? 1.0f : fitToWorkingSize (colours, *context.inputImage);
    auto* strokes = makeStrokeImage (context);

    if (strokes == nullptr)
        return;

    // The band's blur is meant for the picture at the render's scale; the
    // mask is made on the fitted colour source, so it is scaled by q too.
    OwnedAlpha mask (contegrid::buildShadeAreaMask (*colours, shadeArea, (blendArea * 0.6f + 0.4f) * 25.0f * s * q));

    float paperScale = 0.5f, pressureScale = 0.9f;
    OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

    StrokeAtlas atlas;
    SheetHolder sheet;
    sheet.sheet = loadStrokeSheet (context, atlas);

    const auto colour = getStrokeColour();

    // An index outside the palette leaves the color member alone; the strokes use the local colour
    // either way.
    if (currentSegmentColor >= 0 && currentSegmentColor < numPaletteColours)
        color = colour;

    contegrid::Settings settings;
    settings.width = (float) strokes->width;
    settings.height = (float) strokes->height;
    settings.pressure = getStrokePressure (bristleStrength) * atlas.pressureFactor * pressureScale;
    // An mBrushSize of 0 gives 15, 0.5 gives 27.5 and 1 gives 40, before the render scale and the
    // atlas factor are applied. The atlas must therefore be loaded first.
    settings.strokeSize = (mBrushSize * 25.0f + 15.0f) * s * atlas.sizeFactor;
    settings.density = atlas.density;
    settings.variation = mVariation;
    settings.lengthFactor = getStrokeLengthFactor();
    settings.seed = getSeedInteger();
    settings.colour = colour;
    settings.mask = mask.get();
    settings.colours = colours.get();
    settings.ratio = q;

    auto grid = contegrid::buildFillGrid (*sheet.sheet, settings, directions);
    // The grid is built, so the mask and the direction image can go before drawing starts. After
    // this, settings.mask and directions.image dangle and must not be read. Colours has to stay,
    // because the sprite renderer samples it.
    mask.reset();
    directionHolder.reset();

    drawStrokes (*strokes, *sheet.sheet, grid, grain.get(), *colours, s * paperScale, 1.0f);

    colours.reset();
    // The sum is made in 64 bits and clamped: a seed of 2147483000 becomes 2147483647 instead of
    // overflowing. The grid above was laid out with the unshifted seed.
    setStrokeSeed ((int) juce::jlimit ((int64_t) INT_MIN, (int64_t) INT_MAX, (int64_t) getSeedInteger() + 1000));
    grid.sprites.clear();

    makeSmudgeImageIfShown (context, grain.get(), paperScale);
}

// Differs from the fill path in three ways: the colours are adjusted first, the grid takes
// shadeStyle and shadeDirection in place of a direction map, and the mask also trims the finished
// strokes.
void ConteEffect::renderHatchStrokes (const LayerRenderContext& context)
{
    if (! canRender (context))
        return dropStrokeImages();

    const float s = context.renderScale;
    const auto& base = *context.baseImage;

    OwnedRgba colours (new SxImageRgbaBytes (base.width, base.height));

    if (! colours)
        return dropStrokeImages();

    adjustSaturation (base, *colours, strokeColorShift * 0.25f + getEffectiveColorEnhance());
    applyArtisticFinish (*colours, context);
    // Done before fitting, while colours and base still have the same size.
    colours->multiplyAlphaByImageAlpha (base);

    const float q = context.preview ? 1.0f : fitToWorkingSize (colours, *context.inputImage);
    auto* strokes = makeStrokeImage (context);

    if (strokes == nullptr)
        return;

    OwnedAlpha mask (contegrid::buildShadeAreaMask (*colours, shadeArea, (blendArea * 0.6f + 0.4f) * 25.0f * s * q));

    float paperScale = 0.5f, pressureScale = 0.9f;
    OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

    StrokeAtlas atlas;
    SheetHolder sheet;
    sheet.sheet = loadStrokeSheet (context, atlas);

    contegrid::Settings settings;
    settings.width = (float) strokes->width;
    settings.height = (float) strokes->height;
    settings.pressure = getStrokePressure (bristleStrength) * atlas.pressureFactor * pressureScale;
    settings.strokeSize = (mBrushSize * 25.0f + 15.0f) * s * atlas.sizeFactor;
    settings.density = atlas.density;
    settings.variation = mVariation;
    settings.lengthFactor = getStrokeLengthFactor();
    settings.seed = getSeedInteger();
    settings.colour = getStrokeColour();
    settings.mask = mask.get();
    settings.colours = colours.get();
    settings.ratio = q;

    auto grid = contegrid::buildHatchGrid (*sheet.sheet, settings, shadeStyle, shadeDirection);

    // Only the first half of the shuffled strokes is drawn.
    drawStrokes (*strokes, *sheet.sheet, grid, grain.get(), *colours, s * paperScale, 0.5f);

    colours.reset();
    setStrokeSeed ((int) juce::jlimit ((int64_t) INT_MIN, (int64_t) INT_MAX, (int64_t) getSeedInteger() + 1000));
    grid.sprites.clear();

    // The mask was made at the size of the colour source, so it is brought to the stroke image's
    // size before it cuts the alpha. That is why it is kept past the drawing here. If there is no
    // mask, the strokes stay uncut.
    if (mask)
    {
        mask->resize (strokes->width, strokes->height, 1);

        // Checks that the resize took effect; on a mismatch the multiplication is skipped, since
        // the two images would not line up.
        if (mask->width == strokes->width && mask->height == strokes->height)
            strokes->multiplyAlphaByMask (*mask);
    }

    // The grain is passed on here too, so it must not be released along with the colours above.
    makeSmudgeImageIfShown (context, grain.get(), paperScale);
}
