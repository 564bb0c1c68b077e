#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumivale::test
{
    // A folder no other test program writes to: files a test makes there cannot
    // be overwritten or deleted by a test running beside it.
    inline juce::File scratchFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    // A folder of the scratch folder that only this user may enter, as a
    // runtime folder must be.
    inline juce::File privateFolder (const juce::String& name)
    {
        const auto folder = scratchFolder().getChildFile (name);
        folder.createDirectory();
        chmod (folder.getFullPathName().toRawUTF8(), 0700);
        return folder;
    }
}
