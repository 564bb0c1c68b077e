#pragma once

#include <juce_core/juce_core.h>

// Told when the user has finished editing a layer row's name.
class LayerCenterItemCallback
{
public:
    virtual ~LayerCenterItemCallback() = default;
    virtual void nameEdited (const juce::String& newText) = 0;
};
