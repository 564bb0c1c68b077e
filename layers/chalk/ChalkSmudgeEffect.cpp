#include "layers/chalk/ChalkSmudgeEffect.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "foundation/BrushStamps.h"
#include "foundation/ImageBlurs.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"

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

// Its blur is broad, and the tonal media keep the chalk layer's background.
bool ChalkSmudgeEffect::makesBackgroundFromWorkingSize()
{
    return ! (effectStyleType == 1 || effectStyleType == 3);
}

// The colour media rub their chalk into the paper under the strokes: an even
// film of the photo's colours, softened to a stroke's width so that it holds
// no detail the strokes do not, the tooth's tops left lighter. The broad,
// broken stamps alone leave the paper's tone wherever few of them happen to
// overlap, and over a flat sky that reads as cloud blotches. The tonal media
// keep the chalk layer's soft tone in the darks, the lights left as paper.
void ChalkSmudgeEffect::applyBackgroundFill (const LayerRenderContext& context, SxImageRgbaBytes& colourSource,
                                             SxImageRgbaBytes& background)
{
    if (backgroundStrength == 0.0f || ! makesBackgroundFromWorkingSize())
        return ChalkEffect::applyBackgroundFill (context, colourSource, background);

    const float s = context.renderScale;
    float paperScale = 0.5f, pressureScale = 0.9f;
    drawingsteps::OwnedAlpha grain (createStrokePaper (paperScale, pressureScale));
    // About half a stroke's width (the strokes' size rule without the atlas's factor).
    const float radius = s * (mBrushSize * 25.0f + 15.0f) * 0.5f;

    if (colourSource.width == background.width && colourSource.height == background.height)
    {
        background.copyPixelsFrom (colourSource);
        fractionalBoxBlur (background, background, radius);
    }
    else
    {
        // Colours of the working size are blurred at their size, the blur
        // as wide in the picture, and stretched over the background: a blur
        // this broad holds nothing the full size would add. The tooth below
        // is laid at the full size.
        SxImageRgbaBytes blurred (colourSource.width, colourSource.height);

        if (! blurred.hasPixels())
            return;

        blurred.copyPixelsFrom (colourSource);
        fractionalBoxBlur (blurred, blurred, radius * (float) colourSource.width / (float) background.width);
        background.resampleRegion (blurred,
                                   ImageRegion::of (0.0f, 0.0f, (float) (blurred.width - 1), (float) (blurred.height - 1)),
                                   ImageRegion::of (0.0f, 0.0f, (float) (background.width - 1), (float) (background.height - 1)),
                                   1);
    }

    if (grain)
    {
        // The grain's highest bytes are the tooth's tops, which the strokes
        // leave bare too: inverted, its pits keep the film and the tops a fifth.
        grain->invert();
        applyPaperTexture (background, background, *grain, true, paperScale * s, 1.25f);
    }

    // Even rubbed in fully, a tenth of the paper's tone stays.
    background.fadeAlpha (std::nullopt, 1.0f - 0.9f * backgroundStrength);
}
