#include "layers/chalk/CrayonEffect.h"
#include "layers/chalk/ChalkEffectSettings.h"

CrayonEffect::CrayonEffect() = default;
CrayonEffect::~CrayonEffect() = default;

Layer* CrayonEffect::createInstance()
{
    return new CrayonEffect();
}

juce::String CrayonEffect::getDisplayName()
{
    return "Crayon";
}

SxImageRgbaBytes* CrayonEffect::createStrokeAtlas (float& density, float& sizeFactor, float& pressureFactor,
                                                   juce::String& description, const LayerRenderContext& context,
                                                   float& atlasScale)
{
    const auto category = chalksettings::getStrokeAtlasCategory (context, atlasScale);

    density *= 0.85f;
    sizeFactor = 1.0f;
    pressureFactor = 1.0f;

    if (brushStyle < 0 || brushStyle > 2)
        return nullptr;

    return chalksettings::loadStrokeAtlas (category, "charcoal_brushes", "Charcoal_brushes_atlas", description);
}

float CrayonEffect::getStrokeDensity()
{
    return brushThickness * 0.4f + 0.8f;
}

float CrayonEffect::getStrokePressure (float bristle)
{
    return bristle * 0.2f + 0.8f;
}

float CrayonEffect::getStrokeLengthFactor()
{
    return 1.65f;
}

SxImageAlphaByte* CrayonEffect::createStrokePaper (float& paperScale, float& pressureScale)
{
    paperScale = 0.25f;
    pressureScale *= 2.0f;
    return chalksettings::copyPaperGrain ("SketchPaper_t");
}

// Firm wax fills the tooth only under heavy or repeated strokes and skips
// it elsewhere; crayon blocks in broad areas of colour.
ChalkEffect::StickHandling CrayonEffect::getStickHandling()
{
    return { 0.08f, true };
}
