#include <gtest/gtest.h>
#include "TestEnvironment.h"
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

        juce::StringArray getReceived()
        {
            const juce::ScopedLock lock (receivedLock);
            return received;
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
