#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The base of the system's widgets.
class SxComponent : public juce::Component
{
public:
    explicit SxComponent (const juce::String& componentName = {});
    ~SxComponent() override;
};
