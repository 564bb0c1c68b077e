#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sx
{
    // The centred 12-point caption that the drawn buttons carry: a label
    // named after the button plus "label", covering it and letting clicks through.
    std::unique_ptr<juce::Label> addButtonCaption (juce::Component& button, const juce::String& text);
}
