/*
 * Draws the strokes of a chalk layer with one of three renderers, chosen by drawType. Each makes a
 * saturation-adjusted copy of the photo as its colour source, finishes and tints it, starts a
 * transparent stroke image, and has a grid of sprites drawn over the paper grain; the detail
 * renderer's preview paints through an edge mask instead. A background, if wanted, goes under the
 * strokes, and a smudge image is made where it can show. The layer keeps the stroke and smudge
 * images, while the rest is released as soon as it is used. render holds glLock throughout, which
 * also guards the shared direction maps.
 */
#include "ChalkEffect.h"
#include "ChalkEffectGrid.h"
#include "foundation/BrushStamps.h"
#include "foundation/ColorAdjustments.h"
#include "foundation/FloatToInt.h"
#include "foundation/ParallelRows.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteRendererCharcoal.h"
#include "gpu/SpriteSheet.h"
#include "gpu/TiledImageJobs.h"
#include "maincomponent/GenericAppComponent.h"
#include <cstring>

namespace
{
    // One reference to an image, dropped at the end of the scope.
    template <class Image>
    struct Owned
    {
        Owned() = default;
        explicit Owned (Image* i) : image (i) {}
        ~Owned() { reset(); }
        Owned (const Owned&) = delete;
        Owned& operator= (const Owned&) = delete;

        // Takes over the caller's reference without adding one and releases the image held before.
        // The replacement must therefore not be the image already held.
        void reset (Image* replacement = nullptr)
        {
            if (image != nullptr)
                image->release();

            image = replacement;
        }

        Image* get() const noexcept         { return image; }
        Image* operator->() const noexcept  { return image; }
        Image& operator*() const noexcept   { return *image; }
        // False also for an image whose pixels could not be allocated; the destructor releases
        // that one all the same.
        explicit operator bool() const noexcept { return image != nullptr && image->hasPixels(); }

        Image* image = nullptr;
    };

    using OwnedRgba = Owned<SxImageRgbaBytes>;
    using OwnedAlpha = Owned<SxImageAlphaByte>;

    bool hasPixels (const SxImageRgbaBytes* image) noexcept
    {
        return image != nullptr && image->hasPixels();
    }

    // Step B: the colour source brought to the working size (one pixel larger
    // than the working bounds the input's aspect fits into). Answers k, the
    // ratio of its width to the input's.
    float fitToWorkingSize (OwnedRgba& colourSource, const SxImageRgbaBytes& input)
    {
        auto* app = getAppComponent();

        // Here and on failure below the source keeps its size, and a ratio of 1 fits that.
        if (app == nullptr)
            return 1.0f;

        const auto bounds = app->getWorkingImageBounds();
        const int64_t bw = truncToInt ((double) (bounds.right - bounds.left));
        const int64_t bh = truncToInt ((double) (bounds.bottom - bounds.top));
        // The fit works with width and height less one, the distance between the first and last
        // pixel, and adds the one back when the image is made.
        const int64_t w1 = input.width - 1, h1 = input.height - 1;
        int64_t fw = w1, fh = h1;

        if (w1 != 0 && h1 != 0)
        {
            // Tries the full width first and falls back on the full height if the result is too
            // tall. With bounds of 1000 by 1000, a 4001 by 3001 input gives 1000 by 750, so an
            // image of 1001 by 751 and a k of about 0.25; 3001 by 4001 gives 751 by 1001. The
            // 64-bit products come before the division, which keeps them exact.
            fh = bw * h1 / w1;

            if (bh < fh)
            {
                fw = w1 * bh / h1;
                fh = bh;
            }
            else
            {
                fw = bw;
            }
        }

        auto* fitted = new SxImageRgbaBytes ((int) juce::jmax ((int64_t) 1, fw + 1), (int) juce::jmax ((int64_t) 1, fh + 1));

        if (! fitted->hasPixels())
        {
            fitted->release();
            return 1.0f;
        }

        const auto& source = *colourSource;
        fitted->resampleRegion (source,
                                ImageRegion::of (0.0f, 0.0f, (float) (source.width - 1), (float) (source.height - 1)),
                                ImageRegion::of (0.0f, 0.0f, (float) (fitted->width - 1), (float) (fitted->height - 1)),
                                3);
        // Releases the old image, so source must not be read after this line.
        colourSource.reset (fitted);
        return (float) fitted->width / (float) input.width;
    }

    // Step A: the colour source, the photo with its saturation changed.
    SxImageRgbaBytes* makeColourSource (const LayerRenderContext& context, float amount)
    {
        // Sized by the input but filled from the photo; the renderers check through canRender that
        // both have the same size.
        auto* colourSource = new SxImageRgbaBytes (context.inputImage->width, context.inputImage->height);

        if (! colourSource->hasPixels())
        {
            colourSource->release();
            return nullptr;
        }

        adjustSaturation (*context.baseImage, *colourSource, amount);
        return colourSource;
    }

    // The stroke-direction map depends on the photo alone, while a settings
    // change redraws the strokes: the maps of the last two photos (the
    // working image and the full-size photo) are kept, shared by every chalk
    // layer. Renders are serialised by glLock, which the callers hold.
    struct DirectionMapCache
    {
        struct Entry
        {
            // The digest is taken from the photo's contents, so the same picture is recognised in
            // another image object. A null map marks an empty entry.
            uint64_t digest = 0;
            SxImageRgbaBytes* map = nullptr;
        };

        Entry entries[2];
        // The entry the next new map goes into.
        int next = 0;
    };

    DirectionMapCache& getDirectionMapCache()
    {
        // Made on first use and never destroyed, so no map is released while the program's statics
        // are being torn down.
        static auto* cache = new DirectionMapCache();
        return *cache;
    }

    // The map job fits a copy of the photo into 1000 x 1000 (bilinear) before
    // it works; the copy is made at that size straight away, which gives the
    // same pixels without a full-size copy of the photo.
    SxImageRgbaBytes* computeDirectionMap (const SxImageRgbaBytes& base)
    {
        int fw = base.width, fh = base.height;
        // Brings the longer side to 1000, enlarging small photos too: 4000 by 3000 gives 1000 by
        // 750, 3000 by 4000 gives 750 by 1000, and 500 by 250 gives 1000 by 500. The shorter side
        // stays at least 1. The photo must not be empty, since its sides are divisors.
        const int64_t tall = (int64_t) base.height * 1000 / base.width;

        if (tall <= 1000)
        {
            fw = 1000;
            fh = (int) juce::jmax ((int64_t) 1, tall);
        }
        else
        {
            fw = (int) juce::jmax ((int64_t) 1, (int64_t) base.width * 1000 / base.height);
            fh = 1000;
        }

        auto* map = new SxImageRgbaBytes (fw, fh);

        if (! map->hasPixels())
        {
            map->release();
            return nullptr;
        }

        map->resampleRegion (base, ImageRegion::of (0.0f, 0.0f, (float) (base.width - 1), (float) (base.height - 1)),
                             ImageRegion::of (0.0f, 0.0f, (float) (fw - 1), (float) (fh - 1)), 1);
        // Works in place: the fitted copy of the photo becomes the map.
        computeStrokeDirectionMap (*map, true, 1.0f, 12.0f);
        return map;
    }

    // The stroke-direction map of the photo, and the ratios into it; the map
    // is borrowed from the cache.
    chalkgrid::DirectionMap makeDirectionMap (const SxImageRgbaBytes& base)
    {
        chalkgrid::DirectionMap directions;
        auto& cache = getDirectionMapCache();
        const auto digest = chalkgrid::digestOf (base);
        SxImageRgbaBytes* map = nullptr;

        for (auto& entry : cache.entries)
            if (entry.map != nullptr && entry.digest == digest)
                map = entry.map;

        // Without a GPU the job leaves the copy as it was: nothing worth keeping.
        if (map == nullptr && GPUImageOpenGLESContext::useContext())
        {
            map = computeDirectionMap (base);

            if (map != nullptr)
            {
                auto& slot = cache.entries[cache.next];
                // Alternates between 0 and 1, so a third photo replaces the map that was stored
                // first, whether or not it was used since.
                cache.next = 1 - cache.next;

                if (slot.map != nullptr)
                    slot.map->release();

                slot = { digest, map };
            }
        }

        // The default value, without an image, tells the grid that there is no map to follow.
        if (map == nullptr)
            return directions;

        directions.image = map;
        // Factors from photo pixels to map pixels: a photo 4000 wide with a map 1000 wide gives
        // 0.25.
        directions.mx = (float) map->width / (float) base.width;
        directions.my = (float) map->height / (float) base.height;
        return directions;
    }

    void invert (SxImageAlphaByte& image) noexcept
    {
        for (size_t i = 0, n = image.getNumBytes(); i < n; ++i)
            image.pixels[i] = (uint8_t) (255 - image.pixels[i]);
    }

    // Step E: every sprite in one call over the paper grain.
    void drawSprites (SxImageRgbaBytes& target, const SpriteSheet& sheet, const chalkgrid::Grid& grid,
                      const SxImageAlphaByte* grain, const SxImageRgbaBytes& colourSource,
                      float strokeScale, float paperScale, float spill)
    {
        // With no sprites the target stays as it is and no renderer is set up.
        if (grid.sprites.empty())
            return;

        SpriteRendererCharcoal renderer (&sheet, grain, grid.offset, &colourSource, strokeScale * paperScale, spill);
        renderer.renderSprites (target, grid.sprites, true, nullptr, true, 0.0f, 1.0f, true);
    }

    // Step G: the background laid under the strokes.
    void composeBackground (OwnedRgba& background, SxImageRgbaBytes& strokes, float backgroundStrength)
    {
        if (! background || backgroundStrength == 0.0f)
            return;

        background->compositeOver (strokes);
        // The blend is made in the background image, but the layer keeps the stroke image, so the
        // pixels are copied back before the background is released.
        strokes.copyPixelsFrom (*background);
        background.reset();
    }
}

//==============================================================================
void ChalkEffect::render (LayerRenderContext& context)
{
    StudioBaseEffect::render (context);

    // Held until render returns, and so around each renderer and its use of the direction maps.
    const GLLock::ScopedLockType lock (glLock);

    // Without a GPU nothing can be drawn: the layer passes the picture below on.
    if (! GPUImageOpenGLESContext::useContext())
        return dropStrokeImages();

    // 0 and 1 have renderers of their own; other values draw hatching.
    if (drawType == 0)
        renderFillStrokes (context);
    else if (drawType == 1)
        renderDetailStrokes (context);
    else
        renderHatchStrokes (context);

    GPUImageOpenGLESContext::useContext();
}

// Starts the layer's stroke image afresh. The old one goes first, so that the two are not in
// memory together, and a failed allocation leaves the layer without strokes. The layer owns the
// result; the caller only borrows it.
SxImageRgbaBytes* ChalkEffect::makeStrokeImage (const LayerRenderContext& context)
{
    replaceStrokeImage (nullptr);

    const auto& input = *context.inputImage;
    auto* strokes = new SxImageRgbaBytes (input.width, input.height);

    if (! strokes->hasPixels())
    {
        strokes->release();
        return nullptr;
    }

    // The input's colours with every alpha 0, in one pass.
    parallelForRows (input.height, input.width, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            const uint8_t* in = input.getRow (y);
            uint8_t* out = strokes->getRow (y);
            std::memcpy (out, in, (size_t) input.width * 4);

            // Alpha is the first of a pixel's four bytes.
            for (int x = 0; x < input.width; ++x)
                out[x * 4] = 0;
        }
    });

    replaceStrokeImage (strokes);
    return strokes;
}

SpriteSheet* ChalkEffect::loadStrokeSheet (const LayerRenderContext& context, StrokeAtlas& atlas)
{
    atlas.density = getStrokeDensity();
    // A factor of 1 changes nothing in the size and pressure products later on, unless
    // createStrokeAtlas sets another.
    atlas.sizeFactor = 1.0f;
    atlas.pressureFactor = 1.0f;
    atlas.atlasScale = 1.0f;
    juce::String description;

    auto* image = createStrokeAtlas (atlas.density, atlas.sizeFactor, atlas.pressureFactor,
                                     description, context, atlas.atlasScale);
    // The caller must delete the sheet; the renderers leave that to SheetHolder.
    auto* sheet = new SpriteSheet();
    sheet->loadSpriteSheet (image, description, atlas.atlasScale);
    return sheet;
}

namespace
{
    // Everything a render makes and drops: the sheet, the grain.
    struct SheetHolder
    {
        // Frees the sheet on each way out of a renderer.
        ~SheetHolder() { delete sheet; }
        SpriteSheet* sheet = nullptr;
    };

    bool canRender (const LayerRenderContext& context)
    {
        // The renderers use the two images side by side, pixel for pixel, so equal sizes are
        // required as well as pixels.
        return hasPixels (context.inputImage) && hasPixels (context.baseImage)
                && context.inputImage->width == context.baseImage->width
                && context.inputImage->height == context.baseImage->height;
    }
}

// A full-size render composes without a stroke being painted, so without
// smudge strokes its smudge image would never show: it is not made (it is
// among the largest costs of such a render).
void ChalkEffect::makeSmudgeImageIfShown (const LayerRenderContext& context, const SxImageAlphaByte* grain,
                                          float paperScale)
{
    if (context.releaseBuffers && getSmudgeStrokes().empty())
    {
        // Drops an older smudge image too, so that it does not stay beside the new strokes.
        replaceSmudgeImage (nullptr);
        return;
    }

    buildSmudgeImage (context, grain, paperScale);
}

void ChalkEffect::dropStrokeImages()
{
    replaceStrokeImage (nullptr);
    replaceSmudgeImage (nullptr);
}

// Covers the picture with strokes that follow the photo's direction map. Preview and full size
// take the same path but differ in stroke scale and in the size of the colour source.
void ChalkEffect::renderFillStrokes (const LayerRenderContext& context)
{
    if (! canRender (context))
        return dropStrokeImages();

    const float s = context.renderScale;
    // Previews draw at twice the render scale: 0.5 gives 1.0, where a full-size render would use
    // 0.5.
    const float strokeScale = context.preview ? s * 2.0f : s;
    const auto& base = *context.baseImage;

    OwnedRgba colours (makeColourSource (context, strokeColorShift * 0.25f + getEffectiveColorEnhance()));

    if (! colours)
        return;

    // Taken from the photo and not from the adjusted colours, so a change of settings finds the
    // same map in the cache.
    auto directions = makeDirectionMap (base);

    applyArtisticFinish (*colours, context);
    applyMediaTint (context, *colours);

    OwnedRgba background;

    if (backgroundStrength != 0.0f)
    {
        // Cloned before the photo's alpha is multiplied in below, so the background starts from
        // the unmasked colours.
        background.reset (colours->clone());
        applyBackgroundFill (context, *colours, *background);
    }

    // Has to come before the resize: the photo's alpha matches the colour source only while both
    // have the input's size.
    colours->multiplyAlphaByImageAlpha (base);
    const float k = context.preview ? 1.0f : fitToWorkingSize (colours, *context.inputImage);
    auto* strokes = makeStrokeImage (context);

    if (strokes == nullptr)
        return;

    float paperScale = 0.5f, pressureScale = 0.9f;
    OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

    StrokeAtlas atlas;
    SheetHolder sheet;
    sheet.sheet = loadStrokeSheet (context, atlas);

    const float pressure = getStrokePressure (bristleStrength) * atlas.pressureFactor * pressureScale;

    chalkgrid::Settings settings;
    settings.width = (float) strokes->width;
    settings.height = (float) strokes->height;
    // A brush size of 0.4 gives 0.4 * 25 + 15 = 25 before the two scales are applied.
    settings.spriteSize = (mBrushSize * 25.0f + 15.0f) * strokeScale * atlas.sizeFactor;
    settings.pressure = pressure;
    settings.density = atlas.density;
    settings.variation = mVariation;
    settings.lengthFactor = getStrokeLengthFactor();
    settings.seed = getSeedInteger();
    // The grid borrows the image and uses k to get from stroke positions to its pixels, so colours
    // has to stay alive until the sprites are drawn.
    settings.colours = { colours.get(), k };
    settings.directions = directions;

    // Without a colour shift no function is set, and the stroke colours stay as sampled.
    if (strokeColorShift != 0.0f)
        settings.jitter = [this] (PackedColor& c) { jitterStrokeColor (c); };

    auto grid = chalkgrid::buildFillGrid (*sheet.sheet, settings);

    drawSprites (*strokes, *sheet.sheet, grid, grain.get(), *colours, strokeScale, paperScale, spill);

    colours.reset();
    // Done after the grid has taken the unshifted seed and before the smudge image is made.
    setStrokeSeed (getSeedInteger() + 1000);
    // The sprites are on the image now, so their memory goes before the larger images below are
    // worked on.
    grid.sprites.clear();

    composeBackground (background, *strokes, backgroundStrength);
    makeSmudgeImageIfShown (context, grain.get(), paperScale);
}

// Strokes only along the edges found in the colour source. A preview paints through the edge mask
// and textures the result; a full-size render places sprites along the edges.
void ChalkEffect::renderDetailStrokes (const LayerRenderContext& context)
{
    if (! canRender (context))
        return dropStrokeImages();

    const float s = context.renderScale;
    const auto& base = *context.baseImage;

    OwnedRgba colours (makeColourSource (context, strokeColorShift * 0.25f + getEffectiveColorEnhance()));

    if (! colours)
        return;

    applyArtisticFinish (*colours, context);

    // The edges come from the colours before the tint.
    OwnedAlpha edges (new SxImageAlphaByte (*colours));

    if (! edges)
        return;

    applyMediaTint (context, *colours);

    OwnedRgba background;

    if (backgroundStrength != 0.0f)
    {
        // Laid here directly: a medium's own background hook plays no part.
        background.reset (colours->clone());
        ChalkEffect::applyBackgroundFill (context, *colours, *background);
    }

    float k = 1.0f, radius = 0.0f, curve = 0.0f;

    if (context.preview)
    {
        // An outlineSize of 0.5 gives (0.1 + 0.8) * 30 = 27, times the render scale.
        radius = s * ((outlineSize * 0.2f + 0.8f) * 30.0f);
        curve = 1.4f;
    }
    else
    {
        k = fitToWorkingSize (colours, *context.inputImage);
        // Edges and colours are read with the same x and y below, so the edges follow the colour
        // source to its new size.
        edges->resize (colours->width, colours->height, 1);
        // An outlineSize of 0.5 gives (0.45 + 0.1) * 10 = 5.5. k is a factor here because the
        // edges have shrunk by it.
        radius = s * k * ((outlineSize * 0.9f + 0.1f) * 10.0f);
        curve = 1.0f;
    }

    // Catches a resize that did not give the expected size, before the loops rely on it.
    if (! edges || edges->width != colours->width || edges->height != colours->height)
        return;

    extractSketch (*edges, *edges, radius, curve);
    // After this a higher value means more stroke, so the alpha product below can turn strokes off
    // by bringing the value to 0.
    invert (*edges);

    // Only where the colour source is opaque.
    for (int y = 0; y < edges->height; ++y)
    {
        uint8_t* e = edges->getRow (y);
        const uint8_t* c = colours->getRow (y);

        // c[0] is the alpha of the colour source: an edge of 200 under an alpha of 128 becomes
        // 100, and under 0 it disappears.
        for (int x = 0; x < edges->width; ++x, c += 4)
            e[x] = (uint8_t) ((int) e[x] * (int) c[0] / 255);
    }

    auto* strokes = makeStrokeImage (context);

    if (strokes == nullptr)
        return;

    if (context.preview)
    {
        // Style 1 draws in the one charcoal colour, other styles in the picture's own. The
        // full-size path makes the same choice through useMediaColour.
        if (effectStyleType == 1)
            strokes->paintColorThroughMask (charcoalColor, *edges);
        else
            strokes->compositeThroughMask (*colours, *edges);

        float paperScale = 0.75f, pressureScale = 0.9f;
        OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

        // Without grain the painted lines stay smooth. The small constant in the strength keeps
        // some texture even at a bristleStrength of 0.
        if (grain)
            applyPaperTexture (*strokes, *strokes, *grain, true, s * paperScale,
                               bristleStrength * 0.25f * pressureScale + 0.01f);

        makeSmudgeImageIfShown (context, grain.get(), paperScale);
        grain.reset();
        composeBackground (background, *strokes, backgroundStrength);
        return;
    }

    // Made only on the full-size path, since the preview has returned by now and places no
    // sprites.
    auto directions = makeDirectionMap (base);

    float paperScale = 0.5f, pressureScale = 0.9f;
    OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

    StrokeAtlas atlas;
    SheetHolder sheet;
    sheet.sheet = loadStrokeSheet (context, atlas);

    chalkgrid::Settings settings;
    settings.width = (float) strokes->width;
    settings.height = (float) strokes->height;
    settings.spriteSize = (mBrushSize * 15.0f + 15.0f) * s * atlas.sizeFactor;
    // Has its own pressure formula instead of getStrokePressure: a bristleStrength of 0 still
    // gives 0.25, and 0.5 gives 0.625, before the two factors.
    settings.pressure = (bristleStrength * 0.75f + 0.25f) * atlas.pressureFactor * pressureScale;
    settings.density = atlas.density;
    settings.variation = mVariation;
    settings.seed = getSeedInteger();
    settings.colours = { colours.get(), k };
    settings.directions = directions;

    chalkgrid::DetailSettings detail;
    // Borrowed, so the edges may be released only once the grid is built.
    detail.edges = edges.get();
    detail.useMediaColour = effectStyleType == 1;
    detail.mediaColour = charcoalColor;
    detail.darkOpacity = effectStyleType != 0;

    auto grid = chalkgrid::buildDetailGrid (*sheet.sheet, settings, detail);
    edges.reset();

    drawSprites (*strokes, *sheet.sheet, grid, grain.get(), *colours, s, paperScale, spill);

    colours.reset();
    setStrokeSeed (getSeedInteger() + 1000);
    grid.sprites.clear();

    // Unlike the other renderers the smudge image is made before the background goes under the strokes.
    makeSmudgeImageIfShown (context, grain.get(), paperScale);
    grain.reset();
    composeBackground (background, *strokes, backgroundStrength);
}

// Follows the same steps as renderFillStrokes, but takes no direction map, since the hatching gets
// its style and direction from the settings, and does not double the stroke scale for previews.
void ChalkEffect::renderHatchStrokes (const LayerRenderContext& context)
{
    if (! canRender (context))
        return dropStrokeImages();

    const float s = context.renderScale;
    const auto& base = *context.baseImage;

    OwnedRgba colours (makeColourSource (context, strokeColorShift * 0.25f + getEffectiveColorEnhance()));

    if (! colours)
        return;

    applyArtisticFinish (*colours, context);
    applyMediaTint (context, *colours);

    OwnedRgba background;

    if (backgroundStrength != 0.0f)
    {
        background.reset (colours->clone());
        applyBackgroundFill (context, *colours, *background);
    }

    // As in the fill renderer, the alpha goes in at full size, before the colour source shrinks.
    colours->multiplyAlphaByImageAlpha (base);
    const float k = context.preview ? 1.0f : fitToWorkingSize (colours, *context.inputImage);
    auto* strokes = makeStrokeImage (context);

    if (strokes == nullptr)
        return;

    float paperScale = 0.5f, pressureScale = 0.9f;
    OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

    StrokeAtlas atlas;
    SheetHolder sheet;
    sheet.sheet = loadStrokeSheet (context, atlas);

    chalkgrid::Settings settings;
    settings.width = (float) strokes->width;
    settings.height = (float) strokes->height;
    settings.spriteSize = (mBrushSize * 25.0f + 15.0f) * s * atlas.sizeFactor;
    settings.pressure = getStrokePressure (bristleStrength) * atlas.pressureFactor * pressureScale;
    settings.density = atlas.density;
    settings.variation = mVariation;
    settings.lengthFactor = getStrokeLengthFactor();
    settings.seed = getSeedInteger();
    settings.colours = { colours.get(), k };

    if (strokeColorShift != 0.0f)
        settings.jitter = [this] (PackedColor& c) { jitterStrokeColor (c); };

    chalkgrid::HatchSettings hatch;
    // Passed on unchanged; buildHatchGrid turns both into the layout of the strokes.
    hatch.shadeStyle = shadeStyle;
    hatch.shadeDirection = shadeDirection;

    auto grid = chalkgrid::buildHatchGrid (*sheet.sheet, settings, hatch);

    drawSprites (*strokes, *sheet.sheet, grid, grain.get(), *colours, s, paperScale, spill);

    // The last reader of the colour source was drawSprites, so its memory is free for the
    // background and the smudge image.
    colours.reset();
    setStrokeSeed (getSeedInteger() + 1000);
    grid.sprites.clear();

    composeBackground (background, *strokes, backgroundStrength);
    makeSmudgeImageIfShown (context, grain.get(), paperScale);
}
