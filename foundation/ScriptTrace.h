#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// With LUMIVALE_TRACE set, lines that scripts driving the application wait for
// (a render shown, a panel opened) go to the error stream.
void traceForScripts (const juce::String& line);
bool isTracingForScripts();

// Tests hear every line here, traced or not; an empty function stops it.
void setScriptTraceListener (std::function<void (const juce::String&)> listener);
