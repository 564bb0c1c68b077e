#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A component as a script trace names it: its class, its ID or name when it
// has one, and the same of each component it lies in ("nothing" for none).
juce::String describeForScripts (const juce::Component* component);
