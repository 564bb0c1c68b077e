#include "InstalledData.h"
#include <unistd.h>

juce::File InstalledData::getProgramFile()
{
    // JUCE takes the program from argv[0], which is only a name when the
    // program was found through PATH: the kernel knows where it really lies.
    char path[4096];
    const auto length = readlink ("/proc/self/exe", path, sizeof (path) - 1);

    if (length > 0 && path[0] == '/')
    {
        // A program replaced on disk while it runs still names its old file.
        auto file = juce::String::fromUTF8 (path, (int) length);

        if (file.endsWith (" (deleted)"))
            file = file.dropLastCharacters (10);

        return juce::File (file);
    }

    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

juce::File InstalledData::getProgramFolder()
{
    return getProgramFile().getParentDirectory();
}

juce::Array<juce::File> InstalledData::getCandidates (const juce::String& name, const juce::File& programFolder)
{
    return { programFolder.getChildFile (name),
             programFolder.getSiblingFile ("share").getChildFile ("lumivale").getChildFile (name) };
}

juce::File InstalledData::find (const juce::String& name)
{
    const auto candidates = getCandidates (name, getProgramFolder());

    for (const auto& candidate : candidates)
        if (candidate.exists())
            return candidate;

    return candidates.getFirst();
}
