#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace lumivale::test
{
    // Every test program runs in a home folder of its own, so nothing a test
    // writes (settings, swap files, presets) touches the user's files. The
    // process id keeps tests that ctest starts at the same moment apart.
    class TemporaryHome : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getNonexistentChildFile ("lumivale-test-home-" + juce::String ((int) getpid()), "", false);
            home.createDirectory();
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
            setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
            setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
            setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
        }

        void TearDown() override
        {
            home.deleteRecursively();
        }

    private:
        juce::File home;
    };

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
