#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A plain holder that deletes its children when it goes.
class SxDeleteChildrenComponent : public juce::Component
{
public:
    using juce::Component::Component;
    ~SxDeleteChildrenComponent() override   { deleteAllChildren(); }
};
