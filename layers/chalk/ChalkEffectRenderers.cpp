#include "layers/chalk/ChalkEffect.h"
#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/FlatAreaDirections.h"
#include "layers/chalk/HatchDirections.h"
#include "layers/chalk/LineShading.h"
#include "layers/chalk/PlaneReader.h"
#include "layers/chalk/SmallFormField.h"
#include "layers/chalk/ThinLineStrokes.h"
#include "layers/chalk/ThinLines.h"
#include "layers/chalk/ToothGround.h"
#include "layers/pastel/PastelEffectUnderpainting.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "foundation/BrushStamps.h"
#include "foundation/ColorAdjustments.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/WorkStop.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteSheet.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using namespace drawingsteps;

namespace
{
    bool isClearRow (const uint8_t* row, int width) noexcept
    {
        const size_t numBytes = (size_t) width * 4;
        uint64_t any = 0;
        size_t i = 0;

        for (; i + 8 <= numBytes; i += 8)
        {
            uint64_t eight;
            std::memcpy (&eight, row + i, 8);
            any |= eight;
        }

        for (; i < numBytes; ++i)
            any |= row[i];

        return any == 0;
    }

    // Step G: the background laid under the strokes.
    void composeBackground (OwnedRgba& background, SxImageRgbaBytes& strokes, float backgroundStrength)
    {
        if (! background || backgroundStrength == 0.0f)
            return;

        background->compositeOver (strokes);

        // The background now holds the picture: its pixels become the strokes'.
        if (background->width == strokes.width && background->height == strokes.height
             && background->ownsPixels && strokes.ownsPixels)
            strokes.swapPixels (*background);
        else
            strokes.copyPixelsFrom (*background);

        background.reset();
    }

    // How much of the board the chalk rubbed into a flat area covers, before the tooth.
    constexpr float flatGroundStrength = 0.85f;
    // How far into the tooth's pits the ground is worked where the forms are smallest.
    constexpr float pitsFilledOverSmallForms = 0.6f;
    // How far into them it is worked where its colour is lighter than the paper.
    constexpr float pitsFilledOverDarkerPaper = 0.5f;

    // How much a light colour is rubbed in: none up to the darker mid-tones,
    // where the board between the strokes is their shadow, all of it from a
    // lit cheek up.
    float lightCover (float brightness) noexcept
    {
        const float t = juce::jlimit (0.0f, 1.0f, (brightness - 0.35f) / 0.3f);
        return t * t * (3.0f - 2.0f * t);
    }

    // How much of a light colour's cover a paper leaves: none where the
    // paper is as light (it shows as the lights themselves), all where the
    // colour is clearly lighter than the paper.
    float lighterThanPaper (float brightness, float paperBrightness) noexcept
    {
        const float t = juce::jlimit (0.0f, 1.0f, (brightness - paperBrightness) / 0.15f);
        return t * t * (3.0f - 2.0f * t);
    }

    // How much tone a stick that leaves its lights to the paper works into
    // the tooth over small forms: none in the light tones its hatching lays
    // as single strokes over bare paper, all of it from the half-tones on.
    float groundBelowLights (PackedColor colour) noexcept
    {
        const float t = juce::jlimit (0.0f, 1.0f, (0.9f - chalkgrid::brightnessOf (colour)) / 0.3f);
        return t * t * (3.0f - 2.0f * t);
    }

    // What a dark stick's lights lie over: the picture below (of the
    // strokes' size), or the one colour of a paper laid under the picture
    // afterwards, the picture below then being clear.
    struct PaperUnder
    {
        const SxImageRgbaBytes* picture = nullptr;
        std::optional<PackedColor> tone;

        bool isKnown() const noexcept { return picture != nullptr || tone.has_value(); }

        void setTone (std::optional<PackedColor> newTone) noexcept
        {
            tone = newTone;
            toneBrightness = tone.has_value() ? chalkgrid::brightnessOf (*tone) : 0.0f;
        }

        float brightnessAt (int x, int y) const noexcept
        {
            if (tone.has_value())
                return toneBrightness;

            PackedColor c;
            std::memcpy (&c, picture->getRow (y) + x * 4, 4);
            return chalkgrid::brightnessOf (c);
        }

    private:
        float toneBrightness = 0.0f;
    };

    // Where a picture's column (or row) falls in a smaller colour source:
    // its two pixels there and the far one's weight out of 256.
    struct ColourTap
    {
        int near, far, weight;
    };

    std::vector<ColourTap> colourTaps (int length, int sourceLength, float k)
    {
        const auto taps = PlaneReader::blendedTaps (length, sourceLength, k);
        std::vector<ColourTap> result (taps.size());

        for (size_t i = 0; i < taps.size(); ++i)
            result[i] = { taps[i].near, taps[i].far, (int) std::lround (taps[i].weight * 256.0f) };

        return result;
    }

    // A pixel's four channels, each in a 16-bit lane of its own.
    uint64_t spreadChannels (const uint8_t* pixel) noexcept
    {
        PackedColor c;
        std::memcpy (&c, pixel, 4);
        const uint64_t v = c;
        return (v & 0xffu) | ((v & 0xff00u) << 8) | ((v & 0xff0000u) << 16) | ((v & 0xff000000u) << 24);
    }

    // From a towards b by weight / 256 in every lane at once: no lane passes 2^16.
    uint64_t blendLanes (uint64_t a, uint64_t b, int weight) noexcept
    {
        constexpr uint64_t half = 0x0080008000800080ull, lowBytes = 0x00ff00ff00ff00ffull;
        return ((a * (uint64_t) (256 - weight) + b * (uint64_t) weight + half) >> 8) & lowBytes;
    }

    // The colour between the four pixels of a smaller image about a position:
    // a ground laid at every pixel of a full-size picture reads it there.
    PackedColor blendedColour (const SxImageRgbaBytes& image, const ColourTap& column, const ColourTap& row) noexcept
    {
        const uint8_t* top = image.getRow (row.near);
        const uint8_t* bottom = image.getRow (row.far);
        const int left = column.near * 4, right = column.far * 4;
        const uint64_t upper = blendLanes (spreadChannels (top + left), spreadChannels (top + right), column.weight);
        const uint64_t lower = blendLanes (spreadChannels (bottom + left), spreadChannels (bottom + right), column.weight);
        const uint64_t v = blendLanes (upper, lower, row.weight);
        return (PackedColor) ((v & 0xffu) | ((v >> 8) & 0xff00u) | ((v >> 16) & 0xff0000u) | ((v >> 24) & 0xff000000u));
    }

    // Chalk rubbed into the tooth where the photo is flat (flatAreas, when
    // given), where its forms are smaller than a stroke (smallForms, when
    // given) and, for a stick that covers its lights, where it lays a light
    // colour, laid under the strokes: the board between them shows as the
    // tooth's speckle, as inside them, not as dark gaps, and a lit face is
    // not holed by the board. The grain is read where and as the strokes read it.
    // With a known paper under them the lights are covered only where they
    // are lighter than it. buildsUp: the ground goes as deep into the tooth
    // as two strokes over one another. pitsOver: the paper a bare pit shows,
    // when it is known. groundsUnderPaper: the small forms' ground lies in
    // the half-tones and darks only.
    void layGround (SxImageRgbaBytes& strokes, const FlatAreaDirections* flatAreas, bool coversLights,
                    PaperUnder lightsOver, PaperUnder pitsOver, const SmallFormField* smallForms, bool groundsUnderPaper,
                    const chalkgrid::ColourSource& colours, const SxImageAlphaByte* grain, float grainScale,
                    const float grainOffset[2], float toothFill, bool buildsUp)
    {
        const auto smallness = smallForms != nullptr ? smallForms->readerFor (strokes.width, strokes.height)
                                                     : SmallFormField::Reader();

        if (const auto* picture = lightsOver.picture;
            picture != nullptr && (picture->width != strokes.width || picture->height != strokes.height || ! picture->hasPixels()))
        {
            coversLights = false;
            lightsOver.picture = nullptr;
        }

        if (const auto* picture = pitsOver.picture;
            picture != nullptr && (picture->width != strokes.width || picture->height != strokes.height || ! picture->hasPixels()))
            pitsOver.picture = nullptr;

        // A picture larger than its colour source (the full-size one) takes
        // the ground's flatness and colour blended between the source's
        // pixels: read nearest, each working pixel showed as a square of tone.
        const bool larger = colours.k < 1.0f && colours.image != nullptr && colours.image->hasPixels();
        const auto flatness = flatAreas != nullptr ? flatAreas->flatnessReader (strokes.width, strokes.height, larger)
                                                   : PlaneReader();
        std::vector<ColourTap> columns, rows;

        if (larger)
        {
            columns = colourTaps (strokes.width, colours.image->width, colours.k);
            rows = colourTaps (strokes.height, colours.image->height, colours.k);
        }

        chalkgrid::layToothGround (strokes, grain, grainScale, grainOffset, [&] (int x, int y, float tooth, PackedColor& c)
        {
            float small = smallForms != nullptr ? smallness.smallnessAt (x, y) : 0.0f;
            float flat = flatAreas != nullptr ? flatness.at (x, y) : 0.0f;

            if (! coversLights && flat <= 0.0f && small <= 0.0f)
                return 0.0f;

            c = larger ? blendedColour (*colours.image, columns[(size_t) x], rows[(size_t) y]) : colours.colourAt (x, y);

            if (groundsUnderPaper && small > 0.0f)
                small *= groundBelowLights (c);

            // Where the forms are smaller than a stroke (a small face, fur,
            // lettering), paper left bare in clumps between the strokes reads
            // as edges of its own and buries them: a hand works the tone in
            // under the strokes there, as over a flat area.
            const float brightness = chalkgrid::brightnessOf (c);
            const float lights = ! coversLights ? 0.0f
                                 : lightCover (brightness) * (lightsOver.isKnown() ? lighterThanPaper (brightness, lightsOver.brightnessAt (x, y)) : 1.0f);
            flat = std::max ({ flat, lights, small });

            if (flat <= 0.0f)
                return 0.0f;

            // Over small forms it is worked into the tooth's pits as well: a
            // dark paper left in them specked a lit face as darkly as its
            // features. So it is where it is lighter than the paper: there a
            // bare pit is a dark speck, and between strokes that all lie one
            // way over a flat area or a lit face, where the ground is all
            // there is, the specks ran in streaks along them.
            const float overDarker = pitsOver.isKnown() ? lighterThanPaper (brightness, pitsOver.brightnessAt (x, y)) : lightCover (brightness);
            const float fill = toothFill + (1.0f - toothFill) * std::max (pitsFilledOverSmallForms * small,
                                                                          pitsFilledOverDarkerPaper * flat * overDarker);
            const float once = flatGroundStrength * (fill + (1.0f - fill) * tooth);

            // Chalk worked into the tooth under fill strokes lies there as
            // deep as the strokes build up over one another. Rubbed in as deep
            // as one stroke, the tops of the tooth showed in the gaps between
            // the strokes twice as often as inside them: pepper in streaks
            // along the strokes.
            return flat * (buildsUp ? 1.0f - (1.0f - once) * (1.0f - once) : once);
        });
    }

    // The dark masses laid under the strokes in the colour source's broad
    // tone, worked into the tooth the strokes are drawn over, from the grid's
    // own paper offset.
    void layDarkMasses (SxImageRgbaBytes& strokes, const SxImageRgbaBytes& colours, float strength, float renderScale,
                        const SxImageAlphaByte* grain, float grainScale, const float grainOffset[2])
    {
        LineShading shading;
        shading.strength = strength;
        // Its distances are the colour source's, which may be smaller than the strokes.
        shading.scale = renderScale * (float) colours.width / (float) strokes.width;
        shading.grain = grain;
        shading.grainScale = grainScale;
        shading.grainOffset[0] = (int) std::floor (grainOffset[0]);
        shading.grainOffset[1] = (int) std::floor (grainOffset[1]);
        // The masses in the strokes' own colours, a little deeper.
        shading.colourKept = 0.85f;
        layLineShadingUnder (colours, shading, strokes);
    }
}

//==============================================================================
void ChalkEffect::render (LayerRenderContext& context)
{
    StudioBaseEffect::render (context);

    const GLLock::ScopedLockType lock (glLock);
    forgetWaitingSmudge();

    // The stroke grain is fitted to the picture it is laid over.
    paperFitScale = context.renderScale;
    paperFitSpan = context.inputImage != nullptr ? std::max (context.inputImage->width, context.inputImage->height) : 0;

    // Without a GPU nothing can be drawn: the layer passes the picture below on.
    if (! GPUImageOpenGLESContext::useContext())
        return dropStrokeImages();

    renderChosenStrokes (context);
    GPUImageOpenGLESContext::useContext();
}

void ChalkEffect::renderChosenStrokes (const LayerRenderContext& context)
{
    if (drawType == 0)
        renderFillStrokes (context);
    else if (drawType == 1)
        renderDetailStrokes (context);
    else
        renderHatchStrokes (context);
}

SxImageRgbaBytes* ChalkEffect::makeStrokeImage (const LayerRenderContext& context, bool withInputColours)
{
    replaceStrokeImage (nullptr);

    const auto& input = *context.inputImage;
    auto* strokes = new SxImageRgbaBytes (input.width, input.height);

    if (! strokes->hasPixels())
    {
        strokes->release();
        return nullptr;
    }

    replaceStrokeImage (strokes);

    // Left clear, its pages are not even touched until the read-back fills them.
    if (withInputColours)
        copyInputColours (context);

    return strokes;
}

void ChalkEffect::copyInputColours (const LayerRenderContext& context)
{
    auto* strokes = strokeImage;
    const auto& input = *context.inputImage;

    // A clear input leaves the new image as it is, unread.
    if (strokes == nullptr || context.inputIsClear || strokes->width != input.width || strokes->height != input.height)
        return;

    // The input's colours with every alpha 0, in one pass. The new image is
    // clear already: rows of a clear input (the paper's, below a first
    // drawing layer) are left as they are, unwritten.
    parallelForRows (input.height, input.width, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            const uint8_t* in = input.getRow (y);

            if (isClearRow (in, input.width))
                continue;

            uint8_t* out = strokes->getRow (y);
            std::memcpy (out, in, (size_t) input.width * 4);

            for (int x = 0; x < input.width; ++x)
                out[x * 4] = 0;
        }
    });
}

SpriteSheet* ChalkEffect::loadStrokeSheet (const LayerRenderContext& context, StrokeAtlas& atlas)
{
    atlas.density = getStrokeDensity();
    atlas.sizeFactor = 1.0f;
    atlas.pressureFactor = 1.0f;
    atlas.atlasScale = 1.0f;
    juce::String description;

    auto* image = createStrokeAtlas (atlas.density, atlas.sizeFactor, atlas.pressureFactor,
                                     description, context, atlas.atlasScale);
    auto* sheet = new SpriteSheet();
    sheet->loadSpriteSheet (image, description, atlas.atlasScale);
    return sheet;
}

// Without smudge strokes the smudge image shows only under a smudge stroke
// being painted. A full-size render paints none, so it never makes it; a
// working-size render makes it only while smudging (or a smudge tool is
// current) and otherwise keeps what it is made from for the tool's first use
// (it is among the largest costs of a render).
void ChalkEffect::makeSmudgeImageIfShown (const LayerRenderContext& context, const SxImageAlphaByte* grain,
                                          float paperScale, bool strokesFinal)
{
    forgetWaitingSmudge();

    if (getSmudgeStrokes().empty())
    {
        if (context.releaseBuffers)
            return replaceSmudgeImage (nullptr);

        if (strokesFinal && ! isSmudging())
        {
            replaceSmudgeImage (nullptr);
            waitingSmudge.strokes = getStrokeImage();
            waitingSmudge.grain = const_cast<SxImageAlphaByte*> (grain);
            waitingSmudge.paperScale = paperScale;
            waitingSmudge.renderScale = context.renderScale;

            if (waitingSmudge.grain != nullptr)
                waitingSmudge.grain->retain();

            return;
        }
    }

    buildSmudgeImage (context, grain, paperScale);
}

void ChalkEffect::prepareSmudgeImage()
{
    const auto* strokes = getStrokeImage();

    if (strokes == nullptr || strokes != waitingSmudge.strokes || getSmudgeImage() != nullptr)
        return;

    LayerRenderContext context;
    context.renderScale = waitingSmudge.renderScale;
    buildSmudgeImage (context, waitingSmudge.grain, waitingSmudge.paperScale);
    forgetWaitingSmudge();
}

void ChalkEffect::forgetWaitingSmudge()
{
    if (waitingSmudge.grain != nullptr)
        waitingSmudge.grain->release();

    waitingSmudge = {};
}

void ChalkEffect::dropStrokeImages()
{
    replaceStrokeImage (nullptr);
    replaceSmudgeImage (nullptr);
}

void ChalkEffect::renderFillStrokes (const LayerRenderContext& context)
{
    renderGridStrokes (context, false);
}

void ChalkEffect::renderHatchStrokes (const LayerRenderContext& context)
{
    renderGridStrokes (context, true);
}

SxImageRgbaBytes* ChalkEffect::makeStrokeColours (const LayerRenderContext& context, float saturation, bool alphaByBase,
                                                  bool backgroundFromWorkingSize, bool& atWorkingSize)
{
    return makeColourSourceAtReadSize (context, saturation, alphaByBase, backgroundStrength == 0.0f || backgroundFromWorkingSize,
                                       atWorkingSize);
}

void ChalkEffect::applyMediaTintAtTheirSize (const LayerRenderContext& context, SxImageRgbaBytes& colours)
{
    auto atTheirSize = context;
    atTheirSize.renderScale *= (float) colours.width / (float) context.inputImage->width;
    applyMediaTint (atTheirSize, colours);
}

// Fill strokes and hatching differ only in their grid: fill strokes turn
// along the photo's stroke directions and are drawn twice as large in a preview.
void ChalkEffect::renderGridStrokes (const LayerRenderContext& context, bool hatching)
{
    if (! canRender (context))
        return dropStrokeImages();

    const float s = context.renderScale;
    const float strokeScale = context.preview && ! hatching ? s * 2.0f : s;
    const auto& base = *context.baseImage;

    const float saturation = strokeColorShift * 0.25f + getEffectiveColorEnhance();

    bool madeAtWorkingSize = false;
    OwnedRgba colours (makeStrokeColours (context, saturation, true, makesBackgroundFromWorkingSize(), madeAtWorkingSize));

    if (! colours)
        return;

    // A stop is heard between the steps: at full size each takes seconds.
    workstop::check();

    // Fill strokes turn along the map; hatching follows it area by area.
    const auto directions = getDirectionMap (base);
    workstop::check();

    const float workingRatio = (float) colours->width / (float) context.inputImage->width;

    applyArtisticFinish (*colours, context);
    workstop::check();
    applyMediaTintAtTheirSize (context, *colours);
    workstop::check();

    OwnedRgba background;

    if (backgroundStrength != 0.0f)
    {
        const auto& size = madeAtWorkingSize ? *context.inputImage : *colours;
        background.reset (new SxImageRgbaBytes (size.width, size.height));
        applyBackgroundFill (context, *colours, *background);
    }

    float k = workingRatio;

    workstop::check();

    if (! madeAtWorkingSize)
    {
        colours->multiplyAlphaByImageAlpha (base);
        k = context.preview ? 1.0f : fitToWorkingSize (colours, *context.inputImage);
    }

    if (! hatching && getStickHandling().blocksInColour)
    {
        workstop::check();
        OwnedRgba blocked (makeUnderpainting (*colours, ! context.releaseBuffers));

        if (blocked && blocked->width == colours->width && blocked->height == colours->height)
        {
            keepMarkedDetail (*blocked, *colours);
            colours.reset (blocked.release());
        }
    }

    workstop::check();
    auto* strokes = makeStrokeImage (context, false);

    if (strokes == nullptr)
        return;

    float paperScale = 0.5f, pressureScale = 0.9f;
    OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

    StrokeAtlas atlas;
    std::unique_ptr<SpriteSheet> sheet (loadStrokeSheet (context, atlas));
    workstop::check();

    chalkgrid::Settings settings;
    settings.width = (float) strokes->width;
    settings.height = (float) strokes->height;
    settings.spriteSize = (mBrushSize * 25.0f + 15.0f) * strokeScale * atlas.sizeFactor;
    settings.pressure = getStrokePressure (bristleStrength) * atlas.pressureFactor * pressureScale;
    settings.density = atlas.density;
    settings.variation = mVariation;
    settings.lengthFactor = getStrokeLengthFactor();
    settings.seed = getPlacementSeed();
    settings.colours = { colours.get(), k };
    settings.directions = directions;
    settings.fitsFeatures = true;

    // Hatching drawn longer than its stamps is measured against the forms
    // partway to its length: at the stamps' length its long strokes crossed
    // the features of a small face, at its full length the face was laid in
    // short strokes and rubbed tone with little hatching left.
    const auto shape = hatching ? getHatchStrokeShape() : HatchStrokeShape {};
    const SmallFormField smallForms (settings.colours, settings.spriteSize * settings.lengthFactor * std::sqrt (shape.length));
    settings.smallForms = smallForms.isEmpty() ? nullptr : &smallForms;

    if (strokeColorShift != 0.0f)
        settings.jitter = [this] (PackedColor& c) { jitterStrokeColor (c); };

    chalkgrid::Grid grid;
    std::unique_ptr<FlatAreaDirections> flatAreas;
    // Lines narrower than a fifth of a stroke are carried through by strokes of their own.
    std::unique_ptr<ThinLines> lines;

    // A light stick hatching the lights leaves the dark lines to the board.
    const bool hatchesLights = hatching && effectStyleType == 1 && stickIsLight();

    // Hatching in one dark stick that draws the thin lines apart finds the dark ones only.
    settings.pencilLines = hatching && effectStyleType == 1 && ! hatchesLights && drawsThinLinesApart();

    if (! hatchesLights)
    {
        lines = std::make_unique<ThinLines> (*colours, chalkgrid::thinLineWidthFor (settings.spriteSize * k),
                                             settings.pencilLines);
        settings.lines = lines.get();
    }

    workstop::check();

    if (hatching)
    {
        // Patches of hatching a little wider than a stroke is long.
        const HatchDirections field (directions, settings.colours, settings.width, settings.height,
                                     settings.spriteSize * 1.25f, shadeDirection, settings.seed);
        chalkgrid::HatchSettings hatch;
        hatch.shadeStyle = shadeStyle;
        hatch.shadeDirection = shadeDirection;
        hatch.directions = &field;
        // A medium of one colour hatches by tone: a dark stick leaves the
        // lights bare, a light one (chalk on a board) the darks.
        hatch.tonal = effectStyleType == 1;
        // Chalk in colours is opaque and laid over a toned paper: it crosses
        // its hatching where its colour is light, so a lit face reads in the
        // chalk, not in the paper between single lines.
        hatch.lightStick = hatchesLights || (effectStyleType != 1 && getStickHandling().coversLights);
        hatch.flatCrossing = getFlatHatchCrossing();
        hatch.strokeLength = shape.length;
        hatch.strokeWidth = shape.width;
        grid = chalkgrid::buildHatchGrid (*sheet, settings, hatch);
    }
    else
    {
        settings.flatCrossing = getFlatCrossing();
        settings.flatCrossingSpread = getFlatCrossingSpread();

        const auto handling = getStickHandling();

        if (handling.evensFlatAreas || handling.steadiesFlatAreas)
        {
            flatAreas = std::make_unique<FlatAreaDirections> (directions, settings.colours, settings.width, settings.height,
                                                              settings.spriteSize * settings.lengthFactor, shadeDirection,
                                                              settings.seed);
            settings.flatAreas = flatAreas->isEmpty() ? nullptr : flatAreas.get();
        }

        grid = chalkgrid::buildFillGrid (*sheet, settings);
    }

    workstop::check();

    if (grid.sprites.empty())
        copyInputColours (context);

    const auto stick = getStickHandling();
    const bool darkStick = effectStyleType == 1 && ! stickIsLight();
    drawSprites (*strokes, drawsAboveWorkingSize (context), *sheet, grid.sprites, grid.offset, grain.get(), *colours, strokeScale * paperScale, spill,
                 1.0f, nullptr, stick.toothFill, stick.waxSkip);

    workstop::check();

    // A dark stick's strokes go pale in the lights (sanguine heightened
    // with white); they cover them only where the paper is darker still:
    // the picture below, or the paper laid under the picture afterwards.
    PaperUnder lightsOver;

    if (darkStick)
    {
        if (context.inputIsClear)
            lightsOver.setTone (context.paperTone);
        else
            lightsOver.picture = context.inputImage;
    }

    const bool coversLights = ! hatching && stick.coversLights && (! darkStick || ! context.inputIsClear || lightsOver.tone.has_value());

    // The paper a pit left bare shows, whatever the stick.
    PaperUnder pitsOver;

    if (context.inputIsClear)
        pitsOver.setTone (context.paperTone);
    else
        pitsOver.picture = context.inputImage;

    // Only a stick that evens its flat areas rubs its chalk into them.
    const auto* rubbedFlats = stick.evensFlatAreas ? settings.flatAreas : nullptr;

    if (rubbedFlats != nullptr || coversLights || settings.smallForms != nullptr)
        layGround (*strokes, rubbedFlats, coversLights, lightsOver, pitsOver, settings.smallForms, stick.groundsUnderPaper,
                   settings.colours, grain.get(), strokeScale * paperScale, grid.offset, stick.toothFill,
                   ! hatching && stick.toothFill > 0.0f);

    workstop::check();

    if (! hatching && darkStick && getDarkMassStrength() > 0.0f)
        layDarkMasses (*strokes, *colours, getDarkMassStrength(), s, grain.get(), strokeScale * paperScale, grid.offset);

    colours.reset();
    restartStrokesAfterRender (getSeedInteger());
    grid.clear();
    workstop::check();

    composeBackground (background, *strokes, backgroundStrength);
    makeSmudgeImageIfShown (context, grain.get(), paperScale);
}

void ChalkEffect::renderDetailStrokes (const LayerRenderContext& context)
{
    if (! canRender (context))
        return dropStrokeImages();

    const float s = context.renderScale;
    const auto& base = *context.baseImage;
    const float saturation = strokeColorShift * 0.25f + getEffectiveColorEnhance();

    // The lines find their edges at the working size, in those colours.
    bool madeAtWorkingSize = false;
    OwnedRgba colours (makeStrokeColours (context, saturation, false, false, madeAtWorkingSize));

    if (! colours)
        return;

    // A stop is heard between the steps: at full size each takes seconds.
    workstop::check();
    applyArtisticFinish (*colours, context);
    workstop::check();

    // The edges come from the colours before the tint.
    OwnedAlpha edges (new SxImageAlphaByte (*colours));

    if (! edges)
        return;

    applyMediaTintAtTheirSize (context, *colours);
    workstop::check();

    OwnedRgba background;

    if (backgroundStrength != 0.0f)
    {
        // A medium's own background hook plays no part: lines lay shading.
        background.reset (new SxImageRgbaBytes (colours->width, colours->height));
        applyLineShading (context, *colours, *background);
        workstop::check();
    }

    float k = 1.0f, radius = 0.0f, curve = 0.0f;

    if (context.preview)
    {
        radius = s * ((outlineSize * 0.2f + 0.8f) * 30.0f);
        curve = 1.4f;
    }
    else
    {
        if (madeAtWorkingSize)
        {
            k = (float) colours->width / (float) context.inputImage->width;
        }
        else
        {
            k = fitToWorkingSize (colours, *context.inputImage);
            edges->resize (colours->width, colours->height, 1);
        }

        radius = s * k * ((outlineSize * 0.9f + 0.1f) * 10.0f);
        curve = 1.0f;
    }

    if (! edges || edges->width != colours->width || edges->height != colours->height)
        return;

    workstop::check();
    extractSketch (*edges, *edges, radius, curve);
    edges->invert();

    // Only where the colour source is opaque.
    for (int y = 0; y < edges->height; ++y)
    {
        uint8_t* e = edges->getRow (y);
        const uint8_t* c = colours->getRow (y);

        for (int x = 0; x < edges->width; ++x, c += 4)
            e[x] = (uint8_t) ((int) e[x] * (int) c[0] / 255);
    }

    workstop::check();
    auto* strokes = makeStrokeImage (context, context.preview);

    if (strokes == nullptr)
        return;

    if (context.preview)
    {
        if (effectStyleType == 1)
            strokes->paintColorThroughMask (charcoalColor, *edges);
        else
            strokes->compositeThroughMask (*colours, *edges);

        float paperScale = 0.75f, pressureScale = 0.9f;
        OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

        if (grain)
            applyPaperTexture (*strokes, *strokes, *grain, true, s * paperScale,
                               bristleStrength * 0.25f * pressureScale + 0.01f);

        makeSmudgeImageIfShown (context, grain.get(), paperScale, ! background);
        grain.reset();
        composeBackground (background, *strokes, backgroundStrength);
        return;
    }

    // After the background, which keeps the photo's colours.
    deepenLightColours (*colours, getLineColourDepth());
    workstop::check();

    auto directions = getDirectionMap (base);
    workstop::check();

    float paperScale = 0.5f, pressureScale = 0.9f;
    OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

    StrokeAtlas atlas;
    std::unique_ptr<SpriteSheet> sheet (loadStrokeSheet (context, atlas));

    chalkgrid::Settings settings;
    settings.width = (float) strokes->width;
    settings.height = (float) strokes->height;
    settings.spriteSize = (mBrushSize * 15.0f + 15.0f) * s * atlas.sizeFactor;
    settings.pressure = (bristleStrength * 0.75f + 0.25f) * atlas.pressureFactor * pressureScale;
    settings.density = atlas.density;
    settings.variation = mVariation;
    settings.seed = getPlacementSeed();
    settings.colours = { colours.get(), k };
    settings.directions = directions;
    settings.flatCrossing = getFlatCrossing();

    chalkgrid::DetailSettings detail;
    detail.edges = edges.get();
    detail.useMediaColour = effectStyleType == 1;
    detail.mediaColour = charcoalColor;
    // A stick's lines are stronger where it marks: a dark one's in the
    // darks, a light one's (white chalk) in the lights, not as pale
    // outlines round every dark eyebrow and beard.
    detail.lightOpacity = effectStyleType == 1 && stickIsLight();
    detail.darkOpacity = effectStyleType != 0 && ! detail.lightOpacity;
    detail.opacityFloor = getDetailOpacityFloor();

    workstop::check();
    auto grid = chalkgrid::buildDetailGrid (*sheet, settings, detail);
    edges.reset();
    workstop::check();

    if (grid.sprites.empty())
        copyInputColours (context);

    const auto stick = getStickHandling();
    drawSprites (*strokes, drawsAboveWorkingSize (context), *sheet, grid.sprites, grid.offset, grain.get(), *colours, s * paperScale, spill,
                 1.0f, nullptr, stick.toothFill, stick.waxSkip);

    colours.reset();
    restartStrokesAfterRender (getSeedInteger());
    grid.clear();
    workstop::check();

    // Unlike the other renderers the smudge image is made before the background goes under the strokes.
    makeSmudgeImageIfShown (context, grain.get(), paperScale, ! background);
    grain.reset();
    composeBackground (background, *strokes, backgroundStrength);
}
