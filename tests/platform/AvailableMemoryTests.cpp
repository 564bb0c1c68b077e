/*
 * Checks that the available memory is the smallest of what the machine reports and what its
 * control groups leave. Each case writes a small tree of fake proc and cgroup files, and the
 * reader is pointed at those folders in place of the real ones. A last call without folders reads
 * the running system.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "platform/AvailableMemory.h"

namespace
{
    // A folder standing for /proc and one for /sys/fs/cgroup, from a list of
    // "path=contents" entries.
    struct FakeSystem
    {
        explicit FakeSystem (std::initializer_list<const char*> entries)
        {
            // The cases of a table are alive together, so each needs its own folder. The name is
            // taken once the first entry is written, before the next FakeSystem looks for a free
            // one.
            root = lumivale::test::scratchFolder().getNonexistentChildFile ("fake-system", "", false);

            for (const auto* entry : entries)
            {
                const juce::String text (entry);
                // Splits at the first equals sign, so the contents may hold more of them.
                const auto file = root.getChildFile (text.upToFirstOccurrenceOf ("=", false, false));
                file.getParentDirectory().createDirectory();
                file.replaceWithText (text.fromFirstOccurrenceOf ("=", false, false));
            }
        }

        // A copy would share root and delete it under the original; the table avoids this by
        // building each system in place.
        ~FakeSystem() { root.deleteRecursively(); }

        juce::int64 available() const
        {
            return AvailableMemory::getAvailableBytes (root.getChildFile ("proc"), root.getChildFile ("cgroup"));
        }

        juce::File root;
    };

    // MemAvailable in bytes, not the smaller MemFree. The cast comes first because the product,
    // 8192000000, does not fit in 32 bits.
    constexpr juce::int64 machine = (juce::int64) 8000000 * 1024;
    const char* const meminfo = "proc/meminfo=MemTotal:       16000000 kB\nMemFree:         1000000 kB\nMemAvailable:    8000000 kB\n";
}

TEST (AvailableMemory, TakesTheLeastOfTheMachineAndItsControlGroups)
{
    struct Case { const char* what; FakeSystem system; juce::int64 expected; };
    // A group leaves its limit minus its usage. The child has 4294966296 bytes left but its parent
    // 1000000000 - 600000000 = 400000000, so the parent decides. The v1 group leaves 536870912 -
    // 104857600 = 432013312. A usage of 200 against a limit of 100 gives 0, not -100, and "max"
    // sets no limit.
    const Case cases[] = {
        { "no group of its own", FakeSystem { meminfo, "proc/self/cgroup=0::/\n" }, machine },
        { "a v2 group with room", FakeSystem { meminfo, "proc/self/cgroup=0::/app.slice/run.scope\n",
                                               "cgroup/app.slice/run.scope/memory.max=2147483648\n",
                                               "cgroup/app.slice/run.scope/memory.current=1073741824\n" }, (juce::int64) 1 << 30 },
        { "a parent group tighter than its child", FakeSystem { meminfo, "proc/self/cgroup=0::/app.slice/run.scope\n",
                                               "cgroup/app.slice/run.scope/memory.max=4294967296\n",
                                               "cgroup/app.slice/run.scope/memory.current=1000\n",
                                               "cgroup/app.slice/memory.max=1000000000\n",
                                               "cgroup/app.slice/memory.current=600000000\n" }, 400000000 },
        { "a v2 group without a limit", FakeSystem { meminfo, "proc/self/cgroup=0::/app.slice\n",
                                               "cgroup/app.slice/memory.max=max\n", "cgroup/app.slice/memory.current=5\n" }, machine },
        { "a v1 memory controller", FakeSystem { meminfo, "proc/self/cgroup=5:cpu,cpuacct:/x\n4:memory:/docker/abc\n0::/\n",
                                               "cgroup/memory/docker/abc/memory.limit_in_bytes=536870912\n",
                                               "cgroup/memory/docker/abc/memory.usage_in_bytes=104857600\n" }, 432013312 },
        { "a group already over its limit", FakeSystem { meminfo, "proc/self/cgroup=0::/full\n",
                                               "cgroup/full/memory.max=100\n", "cgroup/full/memory.current=200\n" }, 0 },
        { "a group path that climbs out", FakeSystem { meminfo, "proc/self/cgroup=0::/../../etc\n" }, machine },
    };

    for (auto& c : cases)
        EXPECT_EQ (c.system.available(), c.expected) << c.what;

    EXPECT_GT (AvailableMemory::getAvailableBytes(), 0);
}
