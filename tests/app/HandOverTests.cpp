#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "app/shell/HostLaunch.h"
#include "platform/SxSingleInstance.h"

namespace
{
    // An instance runs, listening in this user's runtime folder.
    class HandOver : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const auto runtime = lumivale::test::privateFolder ("handover-runtime");
            setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
            running = std::make_unique<SxSingleInstance>();
            ASSERT_EQ (running->getSocketFile(), runtime.getChildFile ("lumivale.sock"));
            ASSERT_EQ (running->claim ({}), SxSingleInstance::Role::primary);
            running->startReceiving ([this] (const juce::String& text)
            {
                const juce::ScopedLock lock (receivedLock);
                received.add (text);
                arrived.signal();
            });
        }

        void TearDown() override
        {
            running.reset();
            unsetenv ("XDG_RUNTIME_DIR");
        }

        static juce::uint32 launch (const juce::StringArray& arguments)
        {
            juce::StringArray command { LUMIVALE_APP_BINARY };
            command.addArray (arguments);
            juce::ChildProcess second;

            if (! second.start (command, 0) || ! second.waitForProcessToFinish (20000))
                return 9999;

            return second.getExitCode();
        }

        struct Run
        {
            juce::uint32 status = 9999;
            juce::String err;
        };

        // The command as given (the program among it), standard error kept.
        static Run launchCapturing (const juce::StringArray& command)
        {
            const auto errFile = lumivale::test::scratchFolder().getNonexistentChildFile ("launch-stderr", ".txt");
            juce::StringArray shell { "sh", "-c", "exec \"$@\" 2> \"$0\"", errFile.getFullPathName() };
            shell.addArray (command);

            Run run;
            juce::ChildProcess process;

            if (process.start (shell, 0) && process.waitForProcessToFinish (60000))
                run.status = process.getExitCode();

            run.err = errFile.loadFileAsString();
            errFile.deleteFile();
            return run;
        }

        juce::StringArray getReceived()
        {
            const juce::ScopedLock lock (receivedLock);
            return received;
        }

        bool waitForReceived (const juce::String& text)
        {
            for (int i = 0; i < 50; ++i)
            {
                if (getReceived().contains (text))
                    return true;

                arrived.wait (100);
            }

            return false;
        }

        std::unique_ptr<SxSingleInstance> running;
        juce::CriticalSection receivedLock;
        juce::StringArray received;
        juce::WaitableEvent arrived;
    };
}

// A second launch of the real program finds the running instance's socket,
// hands over its command line and ends with 0, before any window exists.
TEST_F (HandOver, ASecondLaunchHandsItsPathToTheRunningInstance)
{
    EXPECT_EQ (launch ({ "/photos/my photo.jpg", "/photos/b.jpg" }), 0u);
    ASSERT_TRUE (arrived.wait (5000));
    EXPECT_EQ (getReceived(), juce::StringArray ({ "\"/photos/my photo.jpg\" /photos/b.jpg" }));
}

// Help, the version and a mistake are answered before the program looks for
// a running instance: none of them reaches the window that is open.
TEST_F (HandOver, OnlyPhotosAreHandedOver)
{
    EXPECT_EQ (launch ({ "--help" }), 0u);
    EXPECT_EQ (launch ({ "--version" }), 0u);
    EXPECT_EQ (launch ({ "photo.jpg", "--no-such-option" }), 2u);
    EXPECT_EQ (launch ({ "/photos/a.jpg" }), 0u);

    ASSERT_TRUE (arrived.wait (5000));
    EXPECT_EQ (getReceived(), juce::StringArray ({ "/photos/a.jpg" }));
}

// A host's launch while an instance runs: the host learns only the status, so
// the launch ends with the host-failure status and says why in one line, and
// the running window is handed nothing of it (no path, no host mode).
TEST_F (HandOver, AHostsLaunchWhileAnInstanceRunsFailsAndSaysWhy)
{
    const auto folder = lumivale::test::scratchFolder().getChildFile ("host-launches");
    folder.deleteRecursively();
    const auto exchange = folder.getChildFile ("Containers/com.adobe.host/Data");
    ASSERT_TRUE (exchange.getChildFile ("Documents").createDirectory());
    const auto flag = exchange.getChildFile ("Documents/.QuenbyFlag.dat");
    ASSERT_TRUE (flag.replaceWithText ("flag"));

    // Lightroom is told by the process that starts us: a shell kept under its name.
    const auto lightroom = folder.getChildFile ("com.adobe.Lightroom6/lr");
    ASSERT_TRUE (lightroom.getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File ("/bin/sh").copyFileTo (lightroom));
    ASSERT_TRUE (lightroom.setExecutePermission (true));

    const auto handed = folder.getChildFile ("Containers/com.korvane.PhotosPlugin/edit.jpg").getFullPathName();

    const struct { const char* host; juce::StringArray command; } launches[] = {
        { "Photoshop", { LUMIVALE_APP_BINARY, "Photoshop", exchange.getFullPathName() } },
        { "Lightroom", { lightroom.getFullPathName(), "-c", "\"$0\" \"$@\"; exit $?", LUMIVALE_APP_BINARY, "/photos/a.jpg" } },
        { "photo library", { LUMIVALE_APP_BINARY, handed, handed + ".photosData" } },
    };

    for (const auto& launch : launches)
    {
        SCOPED_TRACE (launch.host);
        const auto run = launchCapturing (launch.command);
        EXPECT_EQ (run.status, (juce::uint32) hostlaunch::failureStatus);
        EXPECT_EQ (run.err, "lumivale: " + hostlaunch::describeRunningInstance() + "\n");
    }

    // Whatever reached the running window carried no path of these launches.
    for (const auto& text : getReceived())
        EXPECT_EQ (text, juce::String());

    EXPECT_EQ (flag.loadFileAsString(), "flag");

    // A photo's launch is still handed over as before.
    EXPECT_EQ (launch ({ "/photos/b.jpg" }), 0u);
    EXPECT_TRUE (waitForReceived ("/photos/b.jpg"));
    folder.deleteRecursively();
}

TEST (HostLaunch, TellsAHostsLaunchFromAPhotosLaunch)
{
    const struct { juce::StringArray arguments; const char* parent; bool host; } cases[] = {
        { { "Photoshop" }, "/usr/bin/bash bash", true },
        { { "Photoshop", "/Users/a/Library/Containers/com.adobe.pse12editor/Data" }, "", true },
        { { "/photos/a.jpg" }, "/Applications/com.adobe.Lightroom6/lr lr", true },
        { { "/x/Containers/com.korvane.PhotosPlugin/in.jpg" }, "", true },
        { { "/photos/a.jpg", "/photos/b.jpg" }, "/usr/bin/bash bash", false },
        { { "PHOTOS" }, "", false },
        { {}, "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hostlaunch::isHostLaunch (c.arguments, c.parent), c.host)
            << c.arguments.joinIntoString (" ") << " from " << c.parent;
}
