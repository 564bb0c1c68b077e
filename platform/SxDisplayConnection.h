#pragma once

#include <juce_core/juce_core.h>

// Whether a window can be opened: the X display that DISPLAY names answers
// and lets this user in. JUCE does not check this itself and crashes on its
// first window when it cannot connect, so a window program asks first.
namespace SxDisplayConnection
{
    // Empty when a connection can be made, else why not, in a few words.
    // Standard error is silenced while it connects: call it before threads
    // that write there start.
    juce::String findProblem();

    // For a window program before JUCE starts: when no window can be opened,
    // says why in one line on standard error ("program: why") and answers true.
    bool reportMissingDisplay (const juce::String& programName);
}
