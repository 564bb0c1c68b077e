/*
 * Checks a typed preset name and joins it to its folder and extension.
 */
#include "PresetNames.h"

bool isSafePresetName (const juce::String& name)
{
    // The trim is for this test alone: " a" passes and keeps its space.
    if (name.trim().isEmpty() || name.startsWithChar ('.'))
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        // 0x80 to 0x9f are control characters too.
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
            return false;
    }

    return true;
}

juce::File getPresetFileFor (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    if (! isSafePresetName (name))
        return {};

    return folder.getChildFile (name + extension);
}
