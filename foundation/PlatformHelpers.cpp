/*
 * Answers small questions about the device, numbers and type names. Only the processor count is
 * kept between calls.
 */
#include "PlatformHelpers.h"
#include <algorithm>
#include <atomic>
#include <sched.h>

int getNumCpusCached()
{
    // -1 means not asked yet. Threads that race here may each ask the system, but each stores a
    // complete count.
    static std::atomic<int> numCpus { -1 };

    int n = numCpus.load();
    if (n < 0)
    {
        n = juce::SystemStats::getNumCpus();

        // A process held to fewer processors (taskset, a container's cpuset)
        // gets no more row threads than it can run at once.
        cpu_set_t allowed;
        if (sched_getaffinity (0, sizeof (allowed), &allowed) == 0 && CPU_COUNT (&allowed) > 0)
            n = std::min (n, CPU_COUNT (&allowed));

        n = std::max (1, n);
        numCpus.store (n);
    }

    return n;
}

bool isCompactDevice() { return false; }
bool isMediumDevice()  { return false; }
bool isTabletDevice()  { return false; }

int maxInt (int a, int b) { return b > a ? b : a; }
int minInt (int a, int b) { return b < a ? b : a; }
float minFloat (float a, float b) { return a < b ? a : b; }
float maxFloat (float a, float b) { return a > b ? a : b; }

juce::String getClassNameFromTypeName (const juce::String& typeName)
{
    const int length = typeName.length();
    // The length prefix has one to three digits: names of 1 to 9 characters make 2 to 10 in all,
    // names of 10 to 99 make 12 to 101.
    const int skip = length <= 10 ? 1 : (length <= 101 ? 2 : 3);
    return typeName.substring (skip);
}
