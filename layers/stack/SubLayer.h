#pragma once

#include "layers/stack/Layer.h"

// A layer nested inside another layer (its parent). The hooks are reached
// through the parent's forwardTo... operations.
class SubLayer : public Layer
{
public:
    SubLayer();
    ~SubLayer() override;

    Layer* createInstance() override;

    virtual void subLayerHookA (const juce::var& a, const juce::var& b, const juce::var& c);
    virtual void subLayerHookB (const juce::var& a, const juce::var& b, const juce::var& c,
                                const juce::var& d, const juce::var& e);
    virtual void subLayerHookC (const juce::var& a, const juce::var& b, const juce::var& c,
                                const juce::var& d, const juce::var& e, const juce::var& f);
};
