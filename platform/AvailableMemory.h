#pragma once

#include <juce_core/juce_core.h>

// How much more memory the program can take before the system takes it back
// by force: the kernel's MemAvailable, or the room left in the program's
// control group when that is less (cgroup v2, or v1's memory controller).
namespace AvailableMemory
{
    juce::int64 getAvailableBytes();

    // The same read from other folders standing for /proc and /sys/fs/cgroup.
    juce::int64 getAvailableBytes (const juce::File& procFolder, const juce::File& cgroupFolder);
}
