/*
 * Takes the smaller of two figures: the memory the whole system has available and the room left
 * under the control groups' limits. Both are read afresh from text files at each call. A group
 * file that is absent or holds no plain number sets no limit, so the system's figure then decides
 * alone.
 */
#include "AvailableMemory.h"

namespace
{
    // The starting value for each minimum, so a search that finds no limit leaves the other figure
    // to win.
    constexpr juce::int64 unlimited = std::numeric_limits<juce::int64>::max();

    // A file's first number; -1 when it holds none ("max" included).
    juce::int64 readNumber (const juce::File& file)
    {
        const auto text = file.loadFileAsString().trim();
        return text.isNotEmpty() && text.containsOnly ("0123456789") ? text.getLargeIntValue() : -1;
    }

    juce::int64 memAvailable (const juce::File& procFolder)
    {
        // The kernel states this line in kB, hence the factor of 1024.
        for (const auto& line : juce::StringArray::fromLines (procFolder.getChildFile ("meminfo").loadFileAsString()))
            if (line.startsWith ("MemAvailable:"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() * 1024;

        // Without a MemAvailable line, the machine's whole memory stands in for it.
        return (juce::int64) juce::SystemStats::getMemorySizeInMegabytes() * 1024 * 1024;
    }

    // The least room between a limit and the use, from the group up to the root:
    // a parent's limit binds its children too.
    juce::int64 roomUpFrom (juce::File group, const juce::File& top, const char* limitName, const char* usageName)
    {
        auto room = unlimited;

        // Stops on reaching the top folder, whose own files are not read, or after 64 levels.
        for (int depth = 0; depth < 64 && group.isAChildOf (top); ++depth, group = group.getParentDirectory())
        {
            const auto limit = readNumber (group.getChildFile (limitName));
            const auto usage = readNumber (group.getChildFile (usageName));

            // A limit of 512 MiB with 500 MiB used leaves 12 MiB; use above the limit counts as no
            // room rather than a negative one. Both numbers must be readable for the level to
            // count.
            if (limit >= 0 && usage >= 0)
                room = juce::jmin (room, juce::jmax ((juce::int64) 0, limit - usage));
        }

        return room;
    }

    juce::int64 controlGroupRoom (const juce::File& procFolder, const juce::File& cgroupFolder)
    {
        auto room = unlimited;

        for (const auto& line : juce::StringArray::fromLines (procFolder.getChildFile ("self/cgroup").loadFileAsString()))
        {
            // "0::/path" (v2) or "N:memory:/path" (v1).
            const auto controllers = line.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf (":", false, false);
            // Everything after the second colon, so a path with colons of its own stays whole.
            const auto path = line.fromFirstOccurrenceOf (":", false, false).fromFirstOccurrenceOf (":", false, false);

            // A path with ".." could lead the walk out of the control group folder.
            if (! path.startsWithChar ('/') || path.contains (".."))
                continue;

            // An empty controller field marks the v2 line. The leading slash is cut because
            // getChildFile would take the path as absolute and ignore the folder.
            if (controllers.isEmpty())
                room = juce::jmin (room, roomUpFrom (cgroupFolder.getChildFile (path.substring (1)), cgroupFolder,
                                                     "memory.max", "memory.current"));
            else if (juce::StringArray::fromTokens (controllers, ",", {}).contains ("memory"))
                room = juce::jmin (room, roomUpFrom (cgroupFolder.getChildFile ("memory").getChildFile (path.substring (1)),
                                                     cgroupFolder.getChildFile ("memory"),
                                                     "memory.limit_in_bytes", "memory.usage_in_bytes"));
        }

        return room;
    }
}

juce::int64 AvailableMemory::getAvailableBytes (const juce::File& procFolder, const juce::File& cgroupFolder)
{
    return juce::jmin (memAvailable (procFolder), controlGroupRoom (procFolder, cgroupFolder));
}

juce::int64 AvailableMemory::getAvailableBytes()
{
    return getAvailableBytes (juce::File ("/proc"), juce::File ("/sys/fs/cgroup"));
}
