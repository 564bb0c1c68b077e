#pragma once

#include <juce_core/juce_core.h>
#include "foundation/PackedColor.h"

class SxPropertySet;
class SxImageRgbaBytes;
class SxImageAlphaByte;
struct LayerRenderContext;

// Helpers of the chalk family and the pastel for reading settings and resources.
namespace chalksettings
{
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
}
