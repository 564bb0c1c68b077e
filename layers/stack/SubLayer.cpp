/*
 * Gives a nested layer its defaults: it creates plain SubLayer instances, and its three hooks
 * ignore their arguments, so a subclass overrides just those it wants to answer.
 */
#include "layers/stack/SubLayer.h"

SubLayer::SubLayer() = default;
SubLayer::~SubLayer() = default;

Layer* SubLayer::createInstance()
{
    return new SubLayer();
}

void SubLayer::subLayerHookA (const juce::var&, const juce::var&, const juce::var&) {}

void SubLayer::subLayerHookB (const juce::var&, const juce::var&, const juce::var&,
                              const juce::var&, const juce::var&) {}

void SubLayer::subLayerHookC (const juce::var&, const juce::var&, const juce::var&,
                              const juce::var&, const juce::var&, const juce::var&) {}
