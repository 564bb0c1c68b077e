#pragma once

#include <juce_core/juce_core.h>

// A preset name typed by the user becomes a file name only when it names one
// file in the folder it is saved into: no path separator, no leading dot
// (nothing hidden, no "." or ".."), no control character.
bool isSafePresetName (const juce::String& name);

// The file a preset of that name and extension (".pre", ".prel", ".jpg") has
// in folder; the empty File when the name is not safe.
juce::File getPresetFileFor (const juce::File& folder, const juce::String& name, const juce::String& extension);
