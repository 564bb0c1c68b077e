#include "ScriptTrace.h"

#include <cstdlib>
#include <iostream>

void traceForScripts (const juce::String& line)
{
    static const bool tracing = []
    {
        const char* v = std::getenv ("LUMIVALE_TRACE");
        return v != nullptr && *v != 0 && *v != '0';
    }();

    if (tracing)
        std::cerr << line << std::endl;
}
