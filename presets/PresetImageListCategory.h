#pragma once

#include "PresetImageList.h"

// The thumbnail list of the category strip: it always shows the folder of
// one preset category, whether or not the main component supports layers.
class PresetImageListCategory : public PresetImageList
{
public:
    using PresetImageList::PresetImageList;

    juce::String getPresetFolder (const juce::String& sub) override;
};
