/*
 * Builds a readable trace of a component by walking from it up through its parents, innermost
 * first, for example: Knob "gain" in Panel.
 */
#include "ComponentDescription.h"
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

juce::String describeForScripts (const juce::Component* component)
{
    if (component == nullptr)
        return "nothing";

    juce::StringArray path;

    for (auto* c = component; c != nullptr; c = c->getParentComponent())
    {
        const char* mangled = typeid (*c).name();
        int status = -1;
        // The demangler allocates its result with malloc, hence free as the deleter. If it fails,
        // the raw type name is used.
        const std::unique_ptr<char, decltype (&std::free)> demangled (abi::__cxa_demangle (mangled, nullptr, nullptr, &status), &std::free);
        juce::String part (status == 0 && demangled != nullptr ? demangled.get() : mangled);
        const auto label = c->getComponentID().isNotEmpty() ? c->getComponentID() : c->getName();

        if (label.isNotEmpty())
            part << " \"" << label << "\"";

        path.add (part);
    }

    return path.joinIntoString (" in ");
}
