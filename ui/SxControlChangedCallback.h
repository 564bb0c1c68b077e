#pragma once

namespace juce { class Component; }

// Told by a widget after it has written its new value into its bound field.
class SxControlChangedCallback
{
public:
    virtual ~SxControlChangedCallback() = default;

    virtual void controlChanged (juce::Component* sender) {}
};
