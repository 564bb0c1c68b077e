#pragma once

#include "ui/SxColorComponent.h"

class PresetImageListButton;

// The larger preview of a preset shown over its thumbnail: the thumbnail's
// picture enlarged under the preset's name on a dark ground, 300 x 300.
class PresetImageButtonHoverOverComponent : public SxColorComponent
{
public:
    PresetImageButtonHoverOverComponent (const juce::String& componentName, PresetImageListButton* button);

    PresetImageListButton* getButton() const noexcept  { return button; }

private:
    PresetImageListButton* button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetImageButtonHoverOverComponent)
};
