#include "ScriptTrace.h"

#include <cstdlib>
#include <iostream>

bool isTracingForScripts()
{
    static const bool tracing = []
    {
        const char* v = std::getenv ("LUMIVALE_TRACE");
        return v != nullptr && *v != 0 && *v != '0';
    }();

    return tracing;
}

void traceForScripts (const juce::String& line)
{
    if (isTracingForScripts())
        std::cerr << line << std::endl;
}
