/*
 * Holds the pastel layer's settings and answers the questions its render asks about the strokes.
 * Defaults, random values and saved states all end in the same few fields, which the hooks further
 * down turn into an atlas, a grid density, an opacity and a paper grain. The render takes the
 * density first and passes it through createStrokeAtlas, which scales it for the stamp style.
 */
#include "layers/pastel/PastelEffect.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxPropertySet.h"

PastelEffect::PastelEffect()
{
    PastelEffect::resetToDefaults();
}

PastelEffect::~PastelEffect() = default;

Layer* PastelEffect::createInstance()
{
    return new PastelEffect();
}

juce::String PastelEffect::getDisplayName()
{
    return "Pastel";
}

void PastelEffect::setDefaultStrokeSettings()
{
    chalksettings::setCommonStrokeDefaults (*this, 1);
}

void PastelEffect::resetToDefaults()
{
    setDefaultStrokeSettings();
    resetFinishKeepingStrokes();
}

void PastelEffect::randomizeSettings()
{
    chalksettings::randomizeCommonStrokeShape (*this);
    seed = nextSystemRandom() * 100.0f;
    StudioBaseEffect::randomizeSettings();
}

//==============================================================================
void PastelEffect::saveState (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    StudioBaseEffect::saveState (dictionary, options);

    // loadState reads these same six keys; one renamed on one side only would no longer carry its
    // setting.
    dictionary.setFloat ("seed", seed);
    dictionary.setFloat ("mBrushSize", mBrushSize);
    dictionary.setFloat ("brushThickness", brushThickness);
    dictionary.setInt ("brushStyle", brushStyle);
    dictionary.setFloat ("mVariation", mVariation);
    dictionary.setFloat ("strokeColorShift", strokeColorShift);
}

void PastelEffect::loadState (const SxPropertySet& dictionary, const LayerStateOptions& options)
{
    // The sliders run from 0 to 1, "Stroke Variation" to 100. mVariation has
    // no slider; its randomised values lie in 0..1 too.
    using namespace chalksettings;

    seed = readFloat (dictionary, "seed", 0.0f, 0.0f, 100.0f);
    mBrushSize = readFloat (dictionary, "mBrushSize", 0.0f, 0.0f, 1.0f);
    brushThickness = readFloat (dictionary, "brushThickness", 0.0f, 0.0f, 1.0f);
    // No range is given for the style here: createStrokeAtlas answers one outside 0 to 2 with no
    // atlas.
    brushStyle = readInt (dictionary, "brushStyle", 0);
    mVariation = readFloat (dictionary, "mVariation", 0.0f, 0.0f, 1.0f);
    strokeColorShift = readFloat (dictionary, "strokeColorShift", 0.0f, 0.0f, 1.0f);

    StudioBaseEffect::loadState (dictionary, options);
}

//==============================================================================
SxImageRgbaBytes* PastelEffect::createStrokeAtlas (float& density, float& sizeFactor, float& opacityFactor,
                                                   juce::String& description, const LayerRenderContext& context,
                                                   float& atlasScale)
{
    float densityFactor = 1.0f;

    // The smaller a style's stamps, the denser they are laid: style 2 has 0.7 of the size at 1.5
    // times the density. An unknown style returns before any of the caller's values change.
    switch (brushStyle)
    {
        case 0:  densityFactor = 1.0f;  sizeFactor = 1.0f;  opacityFactor = 1.0f;  break;
        case 1:  densityFactor = 1.15f; sizeFactor = 0.85f; opacityFactor = 1.0f;  break;
        case 2:  densityFactor = 1.5f;  sizeFactor = 0.7f;  opacityFactor = 0.65f; break;
        default: return nullptr;
    }

    // The description is always the full-size one; the atlas scale maps it
    // onto the small atlas of a preview. The atlas is a copy of the one
    // decoded for the process.
    float scale = atlasScale;
    // Works on a local scale, so that atlasScale, like density and description, changes only once
    // the description is there.
    const auto category = chalksettings::getStrokeAtlasCategory (context, scale);
    juce::String text;
    auto* atlas = chalksettings::loadStrokeAtlas (category, "charcoal_brushes", "Charcoal_brushes_atlas", text);

    // No description, no atlas: loadStrokeAtlas left both.
    if (text.isEmpty())
        return nullptr;

    // Multiplies what the caller brings: a density of 1.1 becomes 1.265 in style 1.
    density *= densityFactor;
    description = text;
    atlasScale = scale;
    return atlas;
}

float PastelEffect::getStrokeDensity()
{
    // Runs from 0.8 at no volume to 1.2 at full; a brushThickness of 0.75 gives 1.1.
    return brushThickness * 0.4f + 0.8f;
}

float PastelEffect::getStrokePressure (float pressure)
{
    // The added 0.15 keeps a draw of 0 from making the strokes vanish; a draw of 0.5 at pressure
    // 0.95 gives about 0.55.
    return nextStrokeRandom() * (pressure * 0.85f) + 0.15f;
}

float PastelEffect::getStrokeLengthFactor()
{
    return 1.0f;
}

SxImageAlphaByte* PastelEffect::createStrokePaper (float& paperScale, float&)
{
    // Counts only without a layer manager, as the published paper's scale replaces it otherwise.
    // The pressure scale stays as the caller preset it.
    paperScale = 0.25f;
    return chalksettings::copyPaperGrain ("Charcoal_Uneven_t");
}
