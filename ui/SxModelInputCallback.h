#pragma once

namespace juce { class Component; }

// Told when a component's model input changed; an SxComponent sends it to its
// dismiss listener when it is dismissed.
class SxModelInputCallback
{
public:
    virtual ~SxModelInputCallback() = default;

    virtual void modelInputChanged (juce::Component* source) {}
};
