#pragma once

#include <juce_core/juce_core.h>
#include "foundation/PackedColor.h"
#include "foundation/StrokeRandom.h"

class SxPropertySet;
class SxImageRgbaBytes;
class SxImageAlphaByte;
struct LayerRenderContext;

// Helpers of the chalk family and the pastel for reading settings and resources.
namespace chalksettings
{
    // The stroke settings chalk and pastel have in common, at a new layer's
    // values; only the stamp style differs between them.
    template <typename Effect>
    void setCommonStrokeDefaults (Effect& effect, int brushStyle)
    {
        effect.mBrushSize = 0.25f;
        effect.brushThickness = 0.75f;
        effect.brushStyle = brushStyle;
        effect.mVariation = 0.125f;
        effect.seed = 0.0f;
        effect.strokeColorShift = 0.0f;
    }

    // The randomise ranges of stroke size, volume and size variation that
    // both draw first, in this order, from the system generator.
    template <typename Effect>
    void randomizeCommonStrokeShape (Effect& effect)
    {
        effect.mBrushSize = nextSystemRandom() * 0.35f + 0.25f;
        effect.brushThickness = nextSystemRandom() * 0.5f + 0.5f;
        effect.mVariation = nextSystemRandom() * 0.35f + 0.25f;
    }

    // An integer setting: a missing key, or text that is not an integer,
    // gives the default.
    int readInt (const SxPropertySet& dictionary, const juce::String& key, int missingDefault);

    // A float setting limited to its control's range: a missing key, text
    // that is not a number and a non-finite value give the default.
    float readFloat (const SxPropertySet& dictionary, const juce::String& key, float missingDefault,
                     float minimum, float maximum);

    // A colour stored as four keys, key + ".red", ".green", ".blue" and
    // ".alpha", each 0 to 255; a missing channel reads as 0.
    PackedColor readColor (const SxPropertySet& dictionary, const juce::String& key);
    void writeColor (SxPropertySet& dictionary, const juce::String& key, PackedColor color);

    // The atlas image of the category and the description text of the
    // "Charcoal" category. No atlas (and the description left as it was)
    // when the description is missing or empty.
    SxImageRgbaBytes* loadStrokeAtlas (const juce::String& category, const juce::String& imageEntry,
                                       const juce::String& descriptionEntry, juce::String& description);

    // The pack category of the stroke atlases: the small atlases, at a
    // quarter of the scale, for a preview.
    juce::String getStrokeAtlasCategory (const LayerRenderContext& context, float& atlasScale);

    // A private copy of the paper grain of that "Canvas" entry, widened so
    // that it does not repeat (loadPaperGrainCached), owned by the caller;
    // null when missing.
    SxImageAlphaByte* copyPaperGrain (const juce::String& entry);

    // copyPaperGrain's grain for strokes laid at paperScale * renderScale over
    // a picture whose longer side is span. Where that grain would repeat
    // within the picture, one fitted to it (loadPaperGrainForScale) instead,
    // with paperScale changed to lay it at its own scale; a span or render
    // scale of 0 (not known) keeps copyPaperGrain's.
    SxImageAlphaByte* copyStrokePaperGrain (const juce::String& entry, float& paperScale, float renderScale, int span);
}
