#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include "TestPrinters.h"
#include <cerrno>
#include <map>
#include <string>
#include <memory>
#include <mutex>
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
        explicit MachineWideTurn (const juce::String& name) : key (name)
        {
            // A second turn of the same name in one process is the same turn:
            // flock on a second descriptor would wait for ourselves forever.
            const std::lock_guard<std::mutex> lock (heldMutex());
            auto& held = heldTurns()[key];

            if (held.count++ > 0)
                return;

            held.path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("lumivale-turn-" + name + ".lock")
                            .getFullPathName().toStdString();

            // The last to hold the turn removes the file, so that a test run
            // leaves none: a turn is ours once locked only while the name
            // still leads to the file we locked.
            for (;;)
            {
                held.fd = ::open (held.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);

                if (held.fd < 0)
                    return;

                while (::flock (held.fd, LOCK_EX) != 0 && errno == EINTR) {}

                struct stat locked {}, named {};

                if (::fstat (held.fd, &locked) == 0 && ::stat (held.path.c_str(), &named) == 0
                     && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
                    return;

                ::close (held.fd);
            }
        }

        ~MachineWideTurn()
        {
            const std::lock_guard<std::mutex> lock (heldMutex());
            auto& held = heldTurns()[key];

            if (--held.count == 0 && held.fd >= 0)
            {
                ::unlink (held.path.c_str());
                ::close (held.fd);
                held.fd = -1;
            }
        }

        MachineWideTurn (const MachineWideTurn&) = delete;
        MachineWideTurn& operator= (const MachineWideTurn&) = delete;

    private:
        struct Held { int fd = -1; int count = 0; std::string path; };

        static std::mutex& heldMutex()                      { static std::mutex m; return m; }
        static std::map<juce::String, Held>& heldTurns()    { static std::map<juce::String, Held> m; return m; }

        juce::String key;
    };

    // The turn at the display's keyboard: held by a test from the moment it
    // shows a window until that window goes, so that no other test program on
    // the display takes the keyboard from it, or has it taken, meanwhile.
    inline std::unique_ptr<MachineWideTurn> takeKeyboardTurn()
    {
        return std::make_unique<MachineWideTurn> ("display-input");
    }
}
