/*
 * Holds the chalk layer's settings and the default steps that the chalk family's renders are made
 * of: atlas and grain choice, colour jitter, tint, background and smudge image. Settings arrive
 * from defaults, random draws or a property set, and the steps read them straight from the
 * members. Tint and backgrounds go through drawingsteps::applyKeptStep with a text describing
 * their inputs, so a new number that affects the pixels must also enter that text. Derived media
 * replace single steps by overriding them.
 */
#include "layers/chalk/ChalkEffect.h"
#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "layers/chalk/LineShading.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "foundation/BrushStamps.h"
#include "foundation/ColorAdjustments.h"
#include "foundation/FloatToInt.h"
#include "foundation/ImageBlurs.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "platform/SxResourcePack.h"
#include "foundation/SxText.h"
#include "ui/SxColorPicker.h"
#include <functional>
#include <string_view>

ChalkEffect::ChalkEffect()
{
    // Virtual calls in a constructor do not reach a derived class, so a medium with other defaults
    // has to set them in its own constructor.
    ChalkEffect::resetToDefaults();
}

ChalkEffect::~ChalkEffect()
{
    forgetWaitingSmudge();
}

Layer* ChalkEffect::createInstance()
{
    return new ChalkEffect();
}

void ChalkEffect::setDefaultStrokeSettings()
{
    chalksettings::setCommonStrokeDefaults (*this, 0);
    bristleStrength = 0.35f;
    backgroundStrength = 0.0f;
    spill = 0.35f;
    outlineSize = 0.25f;
    shadeStyle = 0;
    shadeDirection = 5.497787f;
    charcoalColor = packed::make (255, 34, 34, 34);
}

void ChalkEffect::resetToDefaults()
{
    setDefaultStrokeSettings();
    resetFinishKeepingStrokes();
}

void ChalkEffect::randomizeStrokeSettings()
{
    chalksettings::randomizeCommonStrokeShape (*this);
    // Each line takes the next number of the system generator, so swapping or inserting a draw
    // changes the settings after it. A draw of 0.5 gives a bristleStrength of 0.625 here, and
    // would give a seed of 50 or a backgroundStrength of 0.825 below.
    bristleStrength = nextSystemRandom() * 0.75f + 0.25f;
    seed = nextSystemRandom() * 100.0f;
    backgroundStrength = nextSystemRandom() * 0.35f + 0.65f;
    outlineSize = nextSystemRandom() * 0.5f + 0.25f;
    spill = nextSystemRandom() * 0.5f + 0.2f;
}

void ChalkEffect::randomizeSettings()
{
    randomizeStrokeSettings();
    StudioBaseEffect::randomizeSettings();
}

juce::String ChalkEffect::getDisplayName()
{
    return "Chalk";
}

bool ChalkEffect::hasSmudgeMask()
{
    return true;
}

void ChalkEffect::colorPicked (SxColorPicker* picker, PackedColor)
{
    controlChanged (picker);
}

int ChalkEffect::getSeedInteger() const noexcept
{
    return chalkgrid::roundSeed (seed);
}

int ChalkEffect::getPlacementSeed() const
{
    // The class name's hash goes in beside the seed, so two different media with equal seeds do
    // not pass the same inputs.
    return chalkgrid::placementSeed (getSeedInteger(), (uint64_t) getClassName().hashCode64(), getPlacementLook());
}

uint32_t ChalkEffect::getPlacementLook() const
{
    // The media colour counts only when strokes are drawn in it; otherwise picking another one
    // leaves the look as it was. The multipliers are odd, so different draw types give different
    // products, and the unsigned arithmetic wraps without harm. With drawType and shadeStyle both
    // 0 the result is just the colour.
    const uint32_t colour = effectStyleType == 1 ? (uint32_t) charcoalColor : 0u;
    return colour ^ ((uint32_t) drawType * 0x9e3779b9u) ^ ((uint32_t) shadeStyle * 0x85ebca6bu);
}

//==============================================================================
void ChalkEffect::saveState (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    StudioBaseEffect::saveState (dictionary, options);

    dictionary.setInt ("drawType", drawType);
    dictionary.setFloat ("seed", seed);
    dictionary.setFloat ("mBrushSize", mBrushSize);
    dictionary.setFloat ("brushThickness", brushThickness);
    dictionary.setInt ("brushStyle", brushStyle);
    dictionary.setFloat ("mVariation", mVariation);
    dictionary.setFloat ("strokeColorShift", strokeColorShift);
    dictionary.setFloat ("bristleStrength", bristleStrength);
    dictionary.setFloat ("backgroundStrength", backgroundStrength);
    dictionary.setInt ("effectStyleType", effectStyleType);
    chalksettings::writeColor (dictionary, "charcoalColor", charcoalColor);
    dictionary.setFloat ("outlineSize", outlineSize);
    dictionary.setFloat ("spill", spill);
    dictionary.setInt ("shadeStyle", shadeStyle);
    dictionary.setFloat ("shadeDirection", shadeDirection);
}

void ChalkEffect::loadState (const SxPropertySet& dictionary, const LayerStateOptions& options)
{
    using namespace chalksettings;

    // Sliders run from 0 to 1 ("Stroke Variation", the seed, to 100).
    drawType = readInt (dictionary, "drawType", 0);
    seed = readFloat (dictionary, "seed", 0.0f, 0.0f, 100.0f);
    mBrushSize = readFloat (dictionary, "mBrushSize", 0.0f, 0.0f, 1.0f);
    brushThickness = readFloat (dictionary, "brushThickness", 0.0f, 0.0f, 1.0f);
    brushStyle = readInt (dictionary, "brushStyle", 0);
    mVariation = readFloat (dictionary, "mVariation", 0.0f, 0.0f, 1.0f);
    strokeColorShift = readFloat (dictionary, "strokeColorShift", 0.0f, 0.0f, 1.0f);
    bristleStrength = readFloat (dictionary, "bristleStrength", 0.0f, 0.0f, 1.0f);
    backgroundStrength = readFloat (dictionary, "backgroundStrength", 0.0f, 0.0f, 1.0f);
    effectStyleType = readInt (dictionary, "effectStyleType", 0);

    // The casts keep the low eight bits of each stored number, so 300 would be read as 44.
    const auto red = (uint8_t) readInt (dictionary, "charcoalColor.red", 0);
    const auto green = (uint8_t) readInt (dictionary, "charcoalColor.green", 0);
    const auto blue = (uint8_t) readInt (dictionary, "charcoalColor.blue", 0);
    const auto alpha = (uint8_t) readInt (dictionary, "charcoalColor.alpha", 0);
    charcoalColor = packed::make (alpha, red, green, blue);

    outlineSize = readFloat (dictionary, "outlineSize", 0.0f, 0.0f, 1.0f);
    spill = readFloat (dictionary, "spill", 0.3f, 0.0f, 1.0f);
    shadeStyle = readInt (dictionary, "shadeStyle", 0);
    // This is an angle in radians, not a slider: limits of 0 to 1 would cut off even the default
    // of 5.497787.
    shadeDirection = readFloat (dictionary, "shadeDirection", 0.0f, -1.0e6f, 1.0e6f);

    StudioBaseEffect::loadState (dictionary, options);
}

//==============================================================================
SxImageRgbaBytes* ChalkEffect::createStrokeAtlas (float& density, float& sizeFactor, float& pressureFactor,
                                                  juce::String& description, const LayerRenderContext& context,
                                                  float& atlasScale)
{
    const auto category = chalksettings::getStrokeAtlasCategory (context, atlasScale);

    // density and pressureFactor are not written here and keep the values the caller gave them.
    sizeFactor = 1.0f;

    const char* imageEntry = nullptr;
    const char* descriptionEntry = nullptr;

    if (drawType == 0 || drawType == 1)
    {
        imageEntry = "charcoal_brushes";
        descriptionEntry = "Charcoal_brushes_atlas";
    }
    else if (drawType == 2)
    {
        imageEntry = "charcoal_diaganol_brushes";
        descriptionEntry = "Charcoal_diaganol_brushes_atlas";
    }
    else
    {
        // loadState sets no limits on drawType, so a stored value other than 0, 1 or 2 ends here,
        // without an atlas.
        return nullptr;
    }

    return chalksettings::loadStrokeAtlas (category, imageEntry, descriptionEntry, description);
}

float ChalkEffect::getStrokeDensity()
{
    // Over the slider's range hatching goes from 0.8 to 1.9 and the other strokes from 0.4 to 1.3.
    // The default thickness of 0.75 gives 1.625 and 1.075.
    return drawType == 2 ? brushThickness * 1.1f + 0.8f
                         : brushThickness * 0.9f + 0.4f;
}

float ChalkEffect::getStrokePressure (float bristle)
{
    return bristle;
}

// From here to getDarkMassStrength the answers are the neutral ones: a factor of 1, a share of 0,
// false, or a shape of 1 by 1. Chalk itself uses none of these refinements, and a derived medium
// turns on those it overrides.
float ChalkEffect::getStrokeLengthFactor()
{
    return 1.0f;
}

float ChalkEffect::getDetailOpacityFloor()
{
    return 0.0f;
}

float ChalkEffect::getLineColourDepth()
{
    return 0.0f;
}

float ChalkEffect::getFlatCrossing()
{
    return 0.0f;
}

float ChalkEffect::getFlatCrossingSpread()
{
    return 0.0f;
}

bool ChalkEffect::drawsThinLinesApart()
{
    return false;
}

float ChalkEffect::getFlatHatchCrossing()
{
    return 0.0f;
}

ChalkEffect::HatchStrokeShape ChalkEffect::getHatchStrokeShape()
{
    return {};
}

float ChalkEffect::getDarkMassStrength()
{
    return 0.0f;
}

bool ChalkEffect::stickIsLight() const
{
    // The comparison is strict, so a stick at exactly 0.5 counts as dark.
    return chalkgrid::brightnessOf (charcoalColor) > 0.5f;
}

void ChalkEffect::jitterStrokeColor (PackedColor& color)
{
    // In the media colour only the value moves, so the stick keeps its hue and saturation. With a
    // strokeColorShift of 0.2 and a draw of 0.75, a v of 34 becomes 46.75 and is cut to 46. This
    // branch takes two draws and the other one takes one, so the two styles advance the stroke
    // generator differently.
    if (effectStyleType == 1)
    {
        int h = packed::red (color), s = packed::green (color), v = packed::blue (color);
        rgbToHsv (h, s, v);

        const float shifted = (nextStrokeRandom() - 0.5f) * strokeColorShift * 255.0f + (float) v;
        v = juce::jlimit (0, 255, truncToInt ((double) shifted));
        nextStrokeRandom(); // drawn and not used; the sequence counts it

        hsvToRgb (h, s, v);
        // Clamped before narrowing, since a 256 cast to a byte would turn into 0.
        color = packed::make (packed::alpha (color), (uint8_t) juce::jlimit (0, 255, h),
                              (uint8_t) juce::jlimit (0, 255, s), (uint8_t) juce::jlimit (0, 255, v));
        return;
    }

    const float j = (nextStrokeRandom() - 0.5f) * strokeColorShift;
    uint8_t pixel[4] = { packed::alpha (color), packed::red (color), packed::green (color), packed::blue (color) };
    rgbToHslPixel (pixel);
    // Hue is a circle, so it wraps instead of being clamped. With a strokeColorShift of 0.2 and a
    // draw of 0.75, j is 0.05 and adds 5: a hue of 253 becomes 258 and then 2. A draw of 0.25
    // takes 2 to -3, which the mask turns into 253.
    pixel[1] = (uint8_t) (truncToInt ((double) ((float) pixel[1] + j * 100.0f)) & 0xff);
    hslToRgbPixel (pixel);
    color = packed::make (pixel[0], pixel[1], pixel[2], pixel[3]);
}

// A dark stick leaves its lights to the paper; chalk in colours or a light
// stick covers them.
ChalkEffect::StickHandling ChalkEffect::getStickHandling()
{
    // The values fill StickHandling by position: toothFill, blocksInColour, waxSkip,
    // evensFlatAreas and coversLights, while the last two fields keep false. A field inserted in
    // the struct would shift their meaning.
    return { 0.3f, true, 0.0f, true, effectStyleType != 1 || stickIsLight() };
}

SxImageAlphaByte* ChalkEffect::createStrokePaper (float& paperScale, float& pressureScale)
{
    // Both scales replace the caller's presets of 0.5 and 0.9. paperScale has to be set before the
    // copy, which receives it by reference and may adjust it.
    paperScale = 0.25f;
    pressureScale = 0.8f;
    return copyStrokePaper ("Charcoal_Uneven_t", paperScale);
}

SxImageAlphaByte* ChalkEffect::copyStrokePaper (const juce::String& entry, float& paperScale) const
{
    return chalksettings::copyStrokePaperGrain (entry, paperScale, paperFitScale, paperFitSpan);
}

void ChalkEffect::applyMediaTint (const LayerRenderContext& context, SxImageRgbaBytes& colourSource)
{
    if (effectStyleType == 1)
        tintWithMediaColour (context, colourSource);
}

void ChalkEffect::tintWithMediaColour (const LayerRenderContext& context, SxImageRgbaBytes& colourSource)
{
    int h = packed::red (charcoalColor), s = packed::green (charcoalColor), v = packed::blue (charcoalColor);
    rgbToHsv (h, s, v);
    // A fixed value leaves only the stick's hue and saturation in the tint. Greys of 34 and of 200
    // both become 175, so with equal alpha they share one kept step.
    v = 175;
    hsvToRgb (h, s, v);

    const auto tint = packed::make (packed::alpha (charcoalColor), (uint8_t) juce::jlimit (0, 255, h),
                                    (uint8_t) juce::jlimit (0, 255, s), (uint8_t) juce::jlimit (0, 255, v));
    // The blur distance follows the render scale, so it spans the same part of the picture at any
    // size: 120 at full scale, 60 at half.
    const float sigma = context.renderScale * 120.0f;
    const float amount = getEffectiveColorEnhance();

    // Its large blur is redone on every render otherwise, for the same colours.
    const auto step = drawingsteps::describeStep ("media tint " + juce::String::toHexString ((int) tint), { sigma, amount });

    drawingsteps::applyKeptStep (context, colourSource, step, colourSource, [&] (SxImageRgbaBytes& image)
    {
        colorizeByLuminance (image, tint, std::nullopt, 1.0f);
        gaussianBlurRgba (image, image, (double) sigma, (double) amount);
        return true;
    });
}

namespace
{
    // A kept background's description: the step with its numbers and the
    // medium's grain, known by its pixels.
    juce::String describeBackgroundStep (const juce::String& name, std::initializer_list<float> numbers,
                                         const SxImageAlphaByte* grain)
    {
        auto step = drawingsteps::describeStep (name, numbers);

        // Two grains can have the same size, so their pixel bytes are hashed as well. std::hash
        // promises equal results only within one run of the program, so this text must not be
        // stored for a later one.
        if (grain != nullptr)
            step << " grain " << grain->width << "x" << grain->height << " "
                 << juce::String::toHexString ((juce::int64) std::hash<std::string_view>() (
                        std::string_view ((const char*) grain->pixels, grain->getNumBytes())));

        return step;
    }
}

void ChalkEffect::applyBackgroundFill (const LayerRenderContext& context, SxImageRgbaBytes& colourSource,
                                       SxImageRgbaBytes& background)
{
    // Returning here also spares loading the grain and the wide blurs.
    if (backgroundStrength == 0.0f)
    {
        background.clear();
        return;
    }

    const float s = context.renderScale;
    float paperScale = 0.5f, pressureScale = 0.9f;
    drawingsteps::OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

    // Its large blurs are redone on every render otherwise, for the same colours.
    const auto step = describeBackgroundStep ("background", { s, paperScale, pressureScale, bristleStrength, backgroundStrength },
                                              grain.get());

    // The lambda borrows the grain and the local scales by reference, so it has to run before this
    // method returns and the grain is released.
    drawingsteps::applyKeptStep (context, colourSource, step, background, [&] (SxImageRgbaBytes& result)
    {
        // Dark areas of the photo receive colour.
        SxImageAlphaByte mask (colourSource);
        unsharpMaskAlpha (mask, mask, (double) (s * 100.0f), 1.0);
        unsharpMaskAlpha (mask, mask, (double) (s * 100.0f), 1.0);

        mask.invert();

        // Blurring comes after the contrast steps, so the fill fades out softly instead of
        // following the edges they have strengthened.
        fractionalBoxBlurAlpha (mask, mask, s * 45.0f);

        // The background arrives transparent (a new image).
        result.compositeThroughMask (colourSource, mask);

        // The added 0.01 keeps a trace of grain when bristleStrength is 0. With the default 0.35
        // and chalk's pressureScale of 0.8 the strength is 0.08.
        if (grain.get() != nullptr)
            applyPaperTexture (result, result, *grain, true, paperScale * s,
                               bristleStrength * 0.25f * pressureScale + 0.01f);

        // The amount passed falls as the strength rises: 0.85 at a strength of 0.2 and 0.25 at
        // full strength, where it is still not 0.
        result.fadeAlpha (std::nullopt, (1.0f - backgroundStrength) * 0.75f + 0.25f);
        return true;
    });
}

void ChalkEffect::applyLineShading (const LayerRenderContext& context, SxImageRgbaBytes& colourSource,
                                    SxImageRgbaBytes& background)
{
    // A light stick on a dark board leaves the darks to the board.
    const bool lightStick = effectStyleType == 1 && stickIsLight();

    // stickIsLight looks at charcoalColor alone, so it counts only together with the style that
    // draws in that colour. A light colour left over from that style must not clear the shading of
    // strokes in the photo's colours.
    if (backgroundStrength == 0.0f || lightStick)
    {
        background.clear();
        return;
    }

    float paperScale = 0.5f, pressureScale = 0.9f;
    drawingsteps::OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));

    LineShading shading;
    shading.strength = backgroundStrength;
    shading.scale = context.renderScale;
    shading.grain = grain.get();
    shading.grainScale = paperScale * context.renderScale;
    // The tooth from a place of the layer's own, not the same in every style.
    const auto placement = (uint32_t) getPlacementSeed();
    // The low and high 16 bits become the two offsets, so 0x00030005 gives 5 and 3. Shifting the
    // unsigned value keeps a negative seed from giving a negative offset.
    shading.grainOffset[0] = (int) (placement & 0xffffu);
    shading.grainOffset[1] = (int) (placement >> 16);

    // pressureScale is left out because the shading does not use it. The offsets stay below 65536,
    // which a float holds exactly, so neighbouring ones remain distinct.
    const auto step = describeBackgroundStep ("line shading", { shading.scale, paperScale, backgroundStrength,
                                                                (float) shading.grainOffset[0], (float) shading.grainOffset[1] },
                                              grain.get());

    drawingsteps::applyKeptStep (context, colourSource, step, background, [&] (SxImageRgbaBytes& result)
    {
        layLineShading (colourSource, shading, result);
        return true;
    });
}

void ChalkEffect::buildSmudgeImage (const LayerRenderContext& context, const SxImageAlphaByte* grain, float paperScale)
{
    // The old image goes first, so that an early return below cannot leave a smudge made from
    // earlier strokes.
    replaceSmudgeImage (nullptr);

    if (strokeImage == nullptr || ! strokeImage->hasPixels())
        return;

    const float s = context.renderScale;
    auto* smudge = new SxImageRgbaBytes (strokeImage->width, strokeImage->height);

    if (! smudge->hasPixels())
    {
        smudge->release();
        return;
    }

    // Weighting by alpha matters because transparent pixels of the stroke image can still carry
    // the photo's colours, which would otherwise bleed into the smudge. The second box pass
    // softens the hard falloff of the first.
    boxBlurRgbaAlphaWeighted (*strokeImage, *smudge, s * 10.0f);
    boxBlurRgbaAlphaWeighted (*smudge, *smudge, 10.0f * s);
    // Laid over itself, a half-opaque pixel becomes about three quarters opaque, which makes up
    // for coverage thinned by the blurs.
    smudge->compositeOver (*smudge);

    if (grain != nullptr)
        applyPaperTexture (*smudge, *smudge, *grain, true, paperScale, 1.25f);

    // The strokes are mixed in after the grain, so their share is not textured a second time. The
    // new image is then handed over to replaceSmudgeImage and not released here.
    smudge->blendWith (*strokeImage, 0.1f);
    replaceSmudgeImage (smudge);
}
