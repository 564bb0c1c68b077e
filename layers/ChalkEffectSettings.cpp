/*
 * Turns text entries of a property set into checked numbers, and loads the image resources that
 * charcoal strokes are drawn with. The integer and float readers share one strict parser, so
 * malformed text ends in the caller's default instead of a half-read value. The image loaders
 * answer null when a resource can't be used, so a caller must test the pointer first.
 */
#include "ChalkEffectSettings.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "foundation/SxResourcePack.h"
#include "foundation/SxText.h"
#include <cmath>

namespace chalksettings
{
    namespace
    {
        bool readNumber (const SxPropertySet& dictionary, const juce::String& key, double& value)
        {
            if (! dictionary.containsKey (key))
                return false;

            const auto text = dictionary.getValue (key).trim();
            const auto* start = text.toRawUTF8();
            char* end = nullptr;
            value = std::strtod (start, &end);
            // The whole trimmed text must be one number: "12px" stops at the p and fails, empty
            // text leaves end at start, and "inf" parses but is refused.
            return end != start && *end == 0 && std::isfinite (value);
        }
    }

    int readInt (const SxPropertySet& dictionary, const juce::String& key, int missingDefault)
    {
        double value = 0.0;

        // "3.0" gives 3, while "3.5" gives the default. The range is tested before the cast
        // because converting an out-of-range double to int is undefined.
        if (! readNumber (dictionary, key, value) || value != std::floor (value)
             || value < -2147483648.0 || value > 2147483647.0)
            return missingDefault;

        return (int) value;
    }

    float readFloat (const SxPropertySet& dictionary, const juce::String& key, float missingDefault,
                     float minimum, float maximum)
    {
        double value = 0.0;

        if (! readNumber (dictionary, key, value))
            return missingDefault;

        // A number outside the limits is clamped, not replaced by the default: with limits 0 to 1,
        // "7" gives 1. The default itself is returned unclamped.
        return juce::jlimit (minimum, maximum, (float) value);
    }

    SxImageRgbaBytes* loadStrokeAtlas (const juce::String& category, const juce::String& imageEntry,
                                       const juce::String& descriptionEntry, juce::String& description)
    {
        juce::MemoryBlock block;

        if (! readResourceData ("Charcoal", descriptionEntry, block) || block.isEmpty())
            return nullptr;

        const auto text = stringFromUntrustedUTF8 (block);

        if (text.isEmpty())
            return nullptr;

        // Set before the image is loaded, so description can change even when the result is null.
        description = text;
        return loadResourceRgba (category, imageEntry);
    }

    SxImageAlphaByte* copyPaperGrain (const juce::String& entry)
    {
        const auto* cached = loadResourceGrayCached ("Canvas", entry);

        if (cached == nullptr || ! cached->hasPixels())
            return nullptr;

        auto* copy = new SxImageAlphaByte (*cached);

        if (! copy->hasPixels())
        {
            // A copy without pixels is still a live object, so it has to be released before null
            // is returned.
            copy->release();
            return nullptr;
        }

        return copy;
    }
}
