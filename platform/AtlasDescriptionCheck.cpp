/*
 * Checks a sprite-sheet description before it is drawn with, stopping at the first problem and
 * returning it as text. The property set is parsed first, then the frame count is checked, then
 * each frame's four numbers, which count from 1 in their keys. An empty result means that every
 * check passed.
 */
#include "AtlasDescriptionCheck.h"
#include "foundation/SxPropertySet.h"
#include "foundation/SxText.h"
#include <cmath>

namespace
{
    // Digits with at most one point and a leading minus: what a writer of
    // numbers puts there, and nothing a changed byte leaves behind.
    bool readPlainNumber (const juce::String& text, double& value)
    {
        const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;

        // "12", "-3" and "1.5" pass; an empty text, "+2", "1e5" and "1.2.3" do not.
        if (digits.isEmpty() || ! digits.containsOnly ("0123456789.") || digits.indexOfChar ('.') != digits.lastIndexOfChar ('.')
             || digits == ".")
            return false;

        value = text.getDoubleValue();
        // Digits alone can still state a number too large for a double.
        return std::isfinite (value);
    }
}

juce::String AtlasDescriptionCheck::findProblem (const juce::MemoryBlock& description, int atlasWidth, int atlasHeight, double scale)
{
    SxPropertySet set;

    if (description.isEmpty() || ! set.loadFromXmlString (stringFromUntrustedUTF8 (description)))
        return "does not read as a property set";

    double count = 0.0;

    if (! readPlainNumber (set.getValue ("count"), count) || count < 1.0 || count != std::floor (count))
        return "states no number of frames";

    // Every frame takes keys of its own: no honest count passes the keys.
    if (count > set.getAllProperties().size())
        return "states more frames than it describes";

    const auto size = juce::String (atlasWidth) + " x " + juce::String (atlasHeight);

    // The count is whole and no larger than the number of properties by now, so the cast to int
    // keeps its value.
    for (int k = 1; k <= (int) count; ++k)
    {
        const juce::String frame (k);
        double x = 0.0, y = 0.0, width = 0.0, height = 0.0;

        if (! readPlainNumber (set.getValue (frame + "_x"), x) || ! readPlainNumber (set.getValue (frame + "_y"), y)
             || ! readPlainNumber (set.getValue (frame + "_width"), width)
             || ! readPlainNumber (set.getValue (frame + "_height"), height))
            return "lacks a number of its frame " + frame;

        if (! (width > 0.0 && height > 0.0))
            return "gives its frame " + frame + " no size";

        // Frames are stated in unscaled units: x 1900 with width 148 ends at 2048, which at scale
        // 0.25 is 512 and just fits a 512-pixel picture.
        if (x < 0.0 || y < 0.0 || (x + width) * scale > atlasWidth || (y + height) * scale > atlasHeight)
            return "puts its frame " + frame + " outside the " + size + " picture";
    }

    return {};
}
