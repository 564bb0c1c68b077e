/*
 * Passes each line to standard error if tracing is on, then to the one listener, if set.
 */
#include "ScriptTrace.h"

#include <cstdlib>
#include <iostream>
#include <mutex>

namespace
{
    // Lines may come from any thread.
    std::mutex listenerLock;
    std::function<void (const juce::String&)> listener;
}

bool isTracingForScripts()
{
    static const bool tracing = []
    {
        const char* v = std::getenv ("LUMIVALE_TRACE");
        // Unset, empty or starting with '0' means off; the answer is kept from the first call on.
        return v != nullptr && *v != 0 && *v != '0';
    }();

    return tracing;
}

void traceForScripts (const juce::String& line)
{
    if (isTracingForScripts())
        std::cerr << line << std::endl;

    // The lock is held while the listener runs, so a listener must not trace or replace itself.
    const std::lock_guard<std::mutex> lock (listenerLock);

    if (listener)
        listener (line);
}

void setScriptTraceListener (std::function<void (const juce::String&)> newListener)
{
    const std::lock_guard<std::mutex> lock (listenerLock);
    listener = std::move (newListener);
}
