#pragma once

#include <juce_core/juce_core.h>

// A launch by a host plug-in (Photoshop's command line, Lightroom as the
// parent, the photo library's hand-over) must do the host's work itself or
// fail: its status is all the host learns.
namespace hostlaunch
{
    // The status a host reads as "nothing was done".
    constexpr int failureStatus = 174;

    // Whether these arguments, started by that parent, make a host's run.
    bool isHostLaunch (const juce::StringArray& arguments, const juce::String& parentIdentity);

    // The one line a host launch ends with when another instance is open.
    juce::String describeRunningInstance();
}
