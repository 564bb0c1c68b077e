#include "layers/chalk/ChalkSmudgeEffect.h"
#include "layers/chalk/ChalkEffectSettings.h"

ChalkSmudgeEffect::ChalkSmudgeEffect()
{
    initialFill = false;
    exportable = false;
}

ChalkSmudgeEffect::~ChalkSmudgeEffect() = default;

Layer* ChalkSmudgeEffect::createInstance()
{
    return new ChalkSmudgeEffect();
}

juce::String ChalkSmudgeEffect::getDisplayName()
{
    return "Fill Brush";
}

// A reset draws new stroke settings as randomising does; the media style stays.
void ChalkSmudgeEffect::resetToDefaults()
{
    ChalkSmudgeEffect::randomizeSettings();
}

void ChalkSmudgeEffect::randomizeSettings()
{
    randomizeStrokeSettings();
    StudioBaseEffect::randomizeSettings();
}

SxImageRgbaBytes* ChalkSmudgeEffect::createStrokeAtlas (float& density, float& sizeFactor, float& pressureFactor,
                                                        juce::String& description, const LayerRenderContext& context,
                                                        float& atlasScale)
{
    const auto category = chalksettings::getStrokeAtlasCategory (context, atlasScale);

    auto* atlas = chalksettings::loadStrokeAtlas (category, "charcoal_background_brushes",
                                                  "Charcoal_background_brushes_atlas", description);

    if (atlas != nullptr)
    {
        density *= 2.0f;
        sizeFactor *= 2.25f;
    }

    return atlas;
}

float ChalkSmudgeEffect::getStrokeDensity()
{
    return brushThickness * 0.7f + 0.7f;
}

SxImageAlphaByte* ChalkSmudgeEffect::createStrokePaper (float& paperScale, float& pressureScale)
{
    paperScale = 0.25f;

    // The pencil styles draw on sketch paper at the caller's pressure.
    if (effectStyleType > 1)
        return copyStrokePaper ("SketchPaper_t", paperScale);

    pressureScale = 0.8f;
    return copyStrokePaper ("Charcoal_Uneven_t", paperScale);
}

void ChalkSmudgeEffect::applyMediaTint (const LayerRenderContext& context, SxImageRgbaBytes& colourSource)
{
    if (effectStyleType == 1 || effectStyleType == 3)
        tintWithMediaColour (context, colourSource);
}

// The fill brush keeps the photo's colours as they are. Its chalk is rubbed
// into the paper's tooth: left bare, the tops gather where the paper is most
// open and a flat sky shows cloud blotches of paper no hand rubbed in.
ChalkEffect::StickHandling ChalkSmudgeEffect::getStickHandling()
{
    return { effectStyleType == 0 ? 0.5f : 0.0f, false };
}
