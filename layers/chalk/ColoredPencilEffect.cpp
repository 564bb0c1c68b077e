#include "layers/chalk/ColoredPencilEffect.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "foundation/StrokeRandom.h"

ColoredPencilEffect::ColoredPencilEffect()
{
    brushStyle = 0;
}

ColoredPencilEffect::~ColoredPencilEffect() = default;

Layer* ColoredPencilEffect::createInstance()
{
    return new ColoredPencilEffect();
}

juce::String ColoredPencilEffect::getDisplayName()
{
    return "Colored Pencil";
}

// Finer, denser, harder strokes than chalk; spill stays as it is.
void ColoredPencilEffect::randomizeSettings()
{
    mBrushSize = nextSystemRandom() * 0.2f + 0.15f;
    brushThickness = nextSystemRandom() * 0.25f + 0.65f;
    mVariation = nextSystemRandom() * 0.35f + 0.25f;
    bristleStrength = nextSystemRandom() * 0.25f + 0.75f;
    seed = nextSystemRandom() * 100.0f;
    backgroundStrength = nextSystemRandom() * 0.35f + 0.65f;
    outlineSize = nextSystemRandom() * 0.5f + 0.25f;
    StudioBaseEffect::randomizeSettings();
}

SxImageRgbaBytes* ColoredPencilEffect::createStrokeAtlas (float& density, float& sizeFactor, float& pressureFactor,
                                                          juce::String& description, const LayerRenderContext& context,
                                                          float& atlasScale)
{
    const auto category = chalksettings::getStrokeAtlasCategory (context, atlasScale);

    density *= 1.1f;
    sizeFactor = 1.0f;
    pressureFactor = 0.85f;

    // Pencil lays bundles of thin lines, not the broad marks of charcoal and chalk.
    if (drawType == 0 || drawType == 2)
        return chalksettings::loadStrokeAtlas (category, "pencil_brushes", "Pencil_brushes_atlas", description);

    if (brushStyle == 0)
    {
        density *= 0.9f;
        return chalksettings::loadStrokeAtlas (category, "pencil_brushes", "Pencil_brushes_atlas", description);
    }

    if (brushStyle == 1)
    {
        density *= 0.9f;
        sizeFactor = 1.5f;
        return chalksettings::loadStrokeAtlas (category, "charcoal_detail_brushes", "Charcoal_detail_brushes_atlas",
                                               description);
    }

    return nullptr;
}

float ColoredPencilEffect::getStrokeDensity()
{
    if (drawType != 1)
        return ChalkEffect::getStrokeDensity();

    return brushStyle == 1 ? brushThickness * 1.3f + 0.8f
                           : brushThickness * 0.9f + 0.4f;
}

float ColoredPencilEffect::getStrokeLengthFactor()
{
    return drawType == 1 && brushStyle == 1 ? 2.0f : 1.0f;
}

// The rough line's thin strokes lie so close that most of them, far from the
// photo's edges, are nearly clear; drawing every one cost more than the rest
// of the render. Fewer faint ones at a firmer touch lay as much lead; at
// three quarters the faintest tones still read as strokes, not as dashes.
float ColoredPencilEffect::getDetailOpacityFloor()
{
    return drawType == 1 && brushStyle == 1 ? 0.75f : 0.0f;
}

// A coloured pencil line is drawn with a deeper pencil than the area it
// bounds: in a light area's own colour it would barely show.
float ColoredPencilEffect::getLineColourDepth()
{
    return drawType == 1 && effectStyleType == 0 ? 0.45f : 0.0f;
}

// A pencil fills a plain area in layers crossing one another, not in one
// field of parallel strokes: over a flat sky those read as driving rain. The
// rough line lays strokes over plain areas too, its faint ones at a firm
// touch, all along the sky's faint shading; the accurate line's faint strokes
// there stay faint, and it draws little but edges.
float ColoredPencilEffect::getFlatCrossing()
{
    return drawType == 1 && brushStyle != 1 ? 0.0f : 0.5f;
}

// A pencil draws a wire across a sky as one line, not as hatching that
// happens to cross it.
bool ColoredPencilEffect::drawsThinLinesApart()
{
    return true;
}

// Hatching in the photo's colours is not laid by tone, so both its layers
// cover the darks and much of a face: its short bundles of a few lines
// crossed there into a lattice of '#' ticks. A hand hatches in long, fine
// strokes, fewer of them.
ChalkEffect::HatchStrokeShape ColoredPencilEffect::getHatchStrokeShape()
{
    if (drawType == 2 && effectStyleType != 1)
        return { 1.8f, 0.7f };

    return {};
}

SxImageAlphaByte* ColoredPencilEffect::createStrokePaper (float& paperScale, float& pressureScale)
{
    paperScale = 0.25f;
    return copyStrokePaper ("SketchPaper_t", paperScale);
}

// The paper's grain shows inside pencil strokes as fine specks of paper,
// and a pencil follows the photo's small forms; graphite leaves its lights
// to the paper.
ChalkEffect::StickHandling ColoredPencilEffect::getStickHandling()
{
    StickHandling handling;
    handling.groundsUnderPaper = effectStyleType == 1;
    return handling;
}
