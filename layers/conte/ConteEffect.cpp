/*
 * Draws strokes in a conte stick's colours by supplying its own palette, stroke images, density
 * and paper to the chalk effect it derives from. A segment index ties the colour state together:
 * inside the palette it decides the stroke colour, outside it the custom colour in `color` does.
 * Shade style picks the stroke atlas and the density, while the draw type picks the paper and a
 * pressure factor. Loading limits the values first and hands them to the chalk code last.
 */
#include "layers/conte/ConteEffect.h"
#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "ui/SxColorPicker.h"

namespace
{
    struct PaletteEntry
    {
        PackedColor colour;
        int shadeArea;
    };

    // Indexed by segment, and saved states hold that index, so reordering the rows would recolour
    // saved layers. Colours are given alpha first, then red, green and blue.
    const PaletteEntry palette[ConteEffect::numPaletteColours] =
    {
        { packed::make (255, 255, 255, 255), ConteEffect::highlights },
        { packed::make (255, 61, 43, 31),    ConteEffect::shadows },
        { packed::make (255, 124, 48, 48),   ConteEffect::shadows },
        { packed::make (255, 181, 195, 198), ConteEffect::midTones },
        { packed::make (255, 236, 172, 0),   ConteEffect::midTones },
    };

    bool isPaletteSegment (int segment) noexcept
    {
        return segment >= 0 && segment < ConteEffect::numPaletteColours;
    }
}

ConteEffect::ConteEffect()
{
    // White and the highlights band match palette segment 0, so colour, segment and band agree
    // from the start.
    color = packed::make (255, 255, 255, 255);
    drawType = 0;
    blendArea = 0.25f;
    currentSegmentColor = 0;
    shadeArea = highlights;
    ChalkEffect::resetToDefaults();
}

ConteEffect::~ConteEffect() = default;

Layer* ConteEffect::createInstance()
{
    return new ConteEffect();
}

juce::String ConteEffect::getDisplayName()
{
    return "Conte";
}

// Texture Size, Blend and the custom colour keep their values.
void ConteEffect::resetToDefaults()
{
    // `color` may still hold a custom value after this, but strokes turn white because
    // getStrokeColour reads the palette for segment 0.
    currentSegmentColor = 0;
    shadeArea = highlights;
    ChalkEffect::resetToDefaults();
}

// Shade style, direction and Texture Size are left alone; the fifth palette
// colour is never drawn.
void ConteEffect::randomizeSettings()
{
    currentSegmentColor = chalkgrid::pickIndex (nextSystemRandom(), 4);
    // Must follow the draw of the segment, as it copies that segment's colour and tonal band into
    // the settings.
    applyColourSegment();
    // A draw of 0 gives a blend of 0.4, and one near 1 gives about 0.65.
    blendArea = nextSystemRandom() * 0.25f + 0.4f;
    ChalkEffect::randomizeSettings();
}

void ConteEffect::colorPicked (SxColorPicker* picker, PackedColor)
{
    // The picker has written the colour into its bound setting already.
    currentSegmentColor = customColourSegment;
    // Called once the segment is set, so whatever responds to the change already sees the custom
    // segment. The tonal band stays as the last choice left it.
    controlChanged (picker);
}

PackedColor ConteEffect::getPaletteColour (int segment) noexcept
{
    return isPaletteSegment (segment) ? palette[segment].colour : packed::make (255, 255, 255, 255);
}

int ConteEffect::getPaletteShadeArea (int segment) noexcept
{
    return isPaletteSegment (segment) ? palette[segment].shadeArea : highlights;
}

void ConteEffect::applyColourSegment()
{
    // For the custom segment both the picked colour and the current band are kept.
    if (! isPaletteSegment (currentSegmentColor))
        return;

    color = palette[currentSegmentColor].colour;
    shadeArea = palette[currentSegmentColor].shadeArea;
}

PackedColor ConteEffect::getStrokeColour() const noexcept
{
    // Asks the palette before `color`, since the two can differ after a reset or a load.
    return isPaletteSegment (currentSegmentColor) ? palette[currentSegmentColor].colour : color;
}

uint32_t ConteEffect::getPlacementLook() const
{
    // The band is a small number, so it is multiplied to spread over the 32 bits instead of
    // flipping only the lowest bits of the colour. The unsigned cast keeps the wrap-around well
    // defined.
    return ChalkEffect::getPlacementLook() ^ (uint32_t) getStrokeColour() ^ ((uint32_t) shadeArea * 0xc2b2ae35u);
}

//==============================================================================
void ConteEffect::saveState (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    chalksettings::writeColor (dictionary, "color", color);
    dictionary.setInt ("currentSegmentColor", currentSegmentColor);
    dictionary.setInt ("shadeArea", shadeArea);
    dictionary.setFloat ("blendArea", blendArea);

    ChalkEffect::saveState (dictionary, options);
}

void ConteEffect::loadState (const SxPropertySet& dictionary, const LayerStateOptions& options)
{
    using namespace chalksettings;

    // Missing keys read as 0: a colour of 0, 0, 0 with alpha 0, the band
    // Shadows, Blend 0. Values are limited to their controls.
    auto colourByte = [&] (const char* key) { return (uint8_t) juce::jlimit (0, 255, readInt (dictionary, key, 0)); };
    const auto red = colourByte ("color.red");
    const auto green = colourByte ("color.green");
    const auto blue = colourByte ("color.blue");
    const auto alpha = colourByte ("color.alpha");
    color = packed::make (alpha, red, green, blue);

    // The upper limit is the custom segment, not the last palette entry, so a saved custom colour
    // stays selected.
    currentSegmentColor = juce::jlimit (0, customColourSegment, readInt (dictionary, "currentSegmentColor", 0));
    shadeArea = juce::jlimit ((int) shadows, (int) highlights, readInt (dictionary, "shadeArea", 0));
    blendArea = readFloat (dictionary, "blendArea", 0.0f, 0.0f, 1.0f);

    // The conte panel offers five shade styles and two texture sizes; the
    // values are limited before the chalk load refreshes the panel with them.
    SxPropertySet limited (dictionary);
    // Written to a copy because the caller's dictionary is const. A stored drawType of 3, for
    // example, reaches the chalk load as 1.
    limited.setInt ("shadeStyle", juce::jlimit ((int) fill, (int) scumble, readInt (dictionary, "shadeStyle", 0)));
    limited.setInt ("drawType", juce::jlimit (0, 1, readInt (dictionary, "drawType", 0)));

    ChalkEffect::loadState (limited, options);
}

//==============================================================================
SxImageRgbaBytes* ConteEffect::createStrokeAtlas (float&, float& sizeFactor, float& pressureFactor,
                                                  juce::String& description, const LayerRenderContext& context,
                                                  float& atlasScale)
{
    const auto category = chalksettings::getStrokeAtlasCategory (context, atlasScale);

    // For the other draw type the caller's pressure factor is left as it came in.
    if (drawType == 1)
        pressureFactor = 0.85f;

    // These values serve scumble and any style without a case below, so the switch only overrides
    // them.
    const char* imageEntry = "charcoal_scumble_2_brushes";
    const char* descriptionEntry = "Charcoal_scumble_2_brushes_atlas";
    sizeFactor = 1.5f;

    switch (shadeStyle)
    {
        case fill:
            imageEntry = "charcoal_brushes";
            descriptionEntry = "Charcoal_brushes_atlas";
            sizeFactor = 1.0f;
            break;

        case crosshatch:
        case hatch:
            imageEntry = "charcoal_diaganol_brushes";
            descriptionEntry = "Charcoal_diaganol_brushes_atlas";
            sizeFactor = 1.0f;
            break;

        case scribble:
            imageEntry = "charcoal_scumble_1_brushes";
            descriptionEntry = "Charcoal_scumble_1_brushes_atlas";
            sizeFactor = 2.0f;
            break;

        default:
            break;
    }

    return chalksettings::loadStrokeAtlas (category, imageEntry, descriptionEntry, description);
}

float ConteEffect::getStrokeDensity()
{
    // At a brushThickness of 1 the results are 1.2 for fill, 1.5 for hatches, about 1.34 for
    // scribble and about 1.87 for the rest.
    switch (shadeStyle)
    {
        case fill:        return brushThickness * 0.8f + 0.4f;
        case crosshatch:
        case hatch:       return brushThickness * 0.5f + 1.0f;
        // Scribbles and scumbles are all drawn (ruled strokes only the first
        // half): a grid a square root of two sparser lays as many of them.
        case scribble:    return (brushThickness * 0.5f + 1.4f) * 0.7071f;
        // The 0.7071 applies along both axes of the grid, and 0.7071 squared is 0.5, which halves
        // the number of cells.
        default:          return (brushThickness * 0.55f + 2.1f) * 0.7071f;
    }
}

SxImageAlphaByte* ConteEffect::createStrokePaper (float& paperScale, float& pressureScale)
{
    // Set before the copy below, which takes the scale as an argument.
    paperScale = 0.25f;
    pressureScale = 0.85f;
    return copyStrokePaper (drawType != 0 ? "SketchPaper_t" : "Charcoal_Uneven_t", paperScale);
}
