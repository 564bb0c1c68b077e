#include "ProgramCache.h"

ProgramCache::~ProgramCache() = default;

ProgramCache& ProgramCache::getInstance()
{
    // Never destroyed, so the programs stay reachable to the end: deleting
    // them would call GL in a context that may already be unusable at exit.
    static auto& cache = *new ProgramCache();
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
