#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// The one way the program replaces a file: the new contents go into a
// temporary file in the target's folder (named by TemporaryName), which is
// synced to the disk, renamed over the target, and the folder synced after
// it. On any failure the temporary is removed and the old file is intact.
// An existing target keeps its permission bits.
//
// Temporaries that a killed write left behind are swept from a folder the
// first time this process writes into it (sweepStaleTemporaries).
class AtomicFileWriter
{
public:
    using WriteStream = std::function<bool (juce::OutputStream&)>;
    using WriteDescriptor = std::function<bool (int fd)>;

    // Each returns empty on success, else what went wrong, naming the file.
    // The writer returns false when it could not write everything.
    static juce::String write (const juce::File& target, const WriteStream& writeContents);
    static juce::String writeToDescriptor (const juce::File& target, const WriteDescriptor& writeContents);
    static juce::String writeBytes (const juce::File& target, const void* data, size_t size);

    // Removes our temporaries in the folder that are older than minimumAge
    // and that no writer holds open (each write locks its own); nothing
    // else. The number removed.
    static int sweepStaleTemporaries (const juce::File& folder, juce::RelativeTime minimumAge = staleAfter());

    // Older than this, a temporary nobody holds is left from a killed write.
    static juce::RelativeTime staleAfter()  { return juce::RelativeTime::minutes (15); }
};
