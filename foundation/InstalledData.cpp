#include "InstalledData.h"

juce::File InstalledData::getProgramFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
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
