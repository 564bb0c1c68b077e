#include "SxComponent.h"

SxComponent::SxComponent (const juce::String& componentName)
    : juce::Component (componentName)
{
}

SxComponent::~SxComponent() = default;
