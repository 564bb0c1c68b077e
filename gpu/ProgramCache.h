#pragma once

#include <juce_core/juce_core.h>
#include <vector>

class GLProgram;

// The process-wide table of programs that filters of one class share, so that
// each fixed shader pair is compiled once per process. Keys are compared
// case-sensitively; the first entry of a key wins and no key is held twice.
// Programs put here live until the process ends and are deleted by nobody,
// not even at exit (the context may be gone by then).
// No lock of its own: it is used only by threads that hold glLock.
class ProgramCache
{
public:
    virtual ~ProgramCache();

    static ProgramCache& getInstance();

    // The program stored under the key, or null.
    GLProgram* find (const juce::String& key) const;

    // Stores the program under the key and takes it over. When the key is
    // already held, the stored program stays and is returned; the caller
    // keeps (and deletes) the one it offered.
    GLProgram* add (const juce::String& key, GLProgram* program);

    int getNumEntries() const noexcept { return (int) keys.size(); }

private:
    ProgramCache() = default;

    juce::StringArray keys;
    std::vector<GLProgram*> programs;
};
