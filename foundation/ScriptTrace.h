#pragma once

#include <juce_core/juce_core.h>

namespace juce { class Component; }

// With LUMIVALE_TRACE set, lines that scripts driving the application wait for
// (a render shown, a panel opened) go to the error stream.
void traceForScripts (const juce::String& line);
bool isTracingForScripts();

// A component as a trace names it: its class, its ID or name when it has one,
// and the same of each component it lies in ("nothing" for none).
juce::String describeForScripts (const juce::Component* component);
