#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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

    // A turn, among all the test programs on the machine, at what only one of
    // them may do at a time: run a program that allows one instance a machine,
    // or drive the display's pointer and keys. Held from construction on.
    class MachineWideTurn
    {
    public:
        explicit MachineWideTurn (const juce::String& name)
        {
            const auto path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("lumivale-turn-" + name + ".lock");
            fd = ::open (path.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);

            if (fd >= 0)
                while (::flock (fd, LOCK_EX) != 0 && errno == EINTR) {}
        }

        ~MachineWideTurn()
        {
            if (fd >= 0)
                ::close (fd);
        }

        MachineWideTurn (const MachineWideTurn&) = delete;
        MachineWideTurn& operator= (const MachineWideTurn&) = delete;

    private:
        int fd = -1;
    };
}
