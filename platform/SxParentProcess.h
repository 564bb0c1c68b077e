#pragma once

#include <juce_core/juce_core.h>

// What can be told about the process that started us, read from /proc: its
// executable's path and its short name, joined by a space. Empty when the
// parent is gone or cannot be read. Host detection looks for a host's
// identifier in it.
namespace SxParentProcess
{
    juce::String getParentIdentity();

    // The same for any process id, from the given /proc folder (tests use a
    // folder of their own).
    juce::String getIdentityOf (int processId, const juce::File& procFolder = juce::File ("/proc"));
}
