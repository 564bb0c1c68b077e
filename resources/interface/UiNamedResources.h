#pragma once

#include <juce_core/juce_core.h>

// The named resources besides the application icon: the sandbox entitlements
// and three text files, each under the name it is looked up by.
namespace uiimages
{
    std::vector<std::pair<juce::String, juce::MemoryBlock>> namedTextResources();
}
