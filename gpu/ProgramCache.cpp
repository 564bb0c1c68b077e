#include "ProgramCache.h"

ProgramCache::~ProgramCache()
{
    // Emptied, not deleted: the GL objects belong to a context that may
    // already be unusable at exit.
    keys.clear();
    programs.clear();
}

ProgramCache& ProgramCache::getInstance()
{
    static ProgramCache cache;
    return cache;
}

GLProgram* ProgramCache::find (const juce::String& key) const
{
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
            return programs[(size_t) i];

    return nullptr;
}

GLProgram* ProgramCache::add (const juce::String& key, GLProgram* program)
{
    if (auto* existing = find (key))
        return existing;

    keys.add (key);
    programs.push_back (program);
    return program;
}
