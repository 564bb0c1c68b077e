#pragma once

#include <juce_core/juce_core.h>

// What the start-up step learns about a plug-in host from the command line
// and from the process that started us.
struct HostDetection
{
    juce::String hostText;      // "lightroom", "Photoshop", "PHOTOS" or empty
    int hostMode = 0;           // 0 standalone, 2 Photoshop, 4 Lightroom
    juce::String commandLine;   // with a leading host word taken off
};

HostDetection detectHost (const juce::String& commandLine, const juce::String& parentIdentity);
