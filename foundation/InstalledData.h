#pragma once

#include <juce_core/juce_core.h>

// Where a program finds what the build makes for it (the resource pack, the
// factory presets): beside the program in the build tree, or in
// ../share/lumivale/ from the program's folder in an installed tree
// (<prefix>/bin and <prefix>/share/lumivale).
namespace InstalledData
{
    // The places looked at, in order, for an item of that name.
    juce::Array<juce::File> getCandidates (const juce::String& name, const juce::File& programFolder);

    // The first candidate that exists for the running program; the one
    // beside the program when none does.
    juce::File find (const juce::String& name);

    // The running program's own file (from the kernel, not from argv[0],
    // which holds only the name when the program was found through PATH).
    juce::File getProgramFile();
    juce::File getProgramFolder();
}
