#pragma once

#include <juce_core/juce_core.h>

// How the preset thumbnail list reports to its strip.
class PresetImageListCallback
{
public:
    virtual ~PresetImageListCallback() = default;

    // A thumbnail was clicked (after the list has marked it).
    virtual void presetClicked (const juce::File& presetFile)   { juce::ignoreUnused (presetFile); }
    // A preset file was deleted.
    virtual void presetsChanged (const juce::File& presetFile)  { juce::ignoreUnused (presetFile); }
};
