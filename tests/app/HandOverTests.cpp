#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "platform/SxSingleInstance.h"
#include <functional>
#include <sys/stat.h>

// A second launch of the real program finds the running instance's socket,
// hands over its command line and ends with 0, before any window exists.
TEST (HandOver, ASecondLaunchHandsItsPathToTheRunningInstance)
{
    const auto runtime = lumivale::test::scratchFolder().getChildFile ("handover-runtime");
    runtime.createDirectory();
    chmod (runtime.getFullPathName().toRawUTF8(), 0700);
    setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);

    SxSingleInstance running;
    ASSERT_EQ (running.getSocketFile(), runtime.getChildFile ("lumivale.sock"));
    ASSERT_EQ (running.claim ({}), SxSingleInstance::Role::primary);

    juce::String received;
    juce::WaitableEvent arrived;
    running.startReceiving ([&] (const juce::String& text) { received = text; arrived.signal(); });

    juce::ChildProcess second;
    ASSERT_TRUE (second.start (juce::StringArray { LUMIVALE_APP_BINARY, "/photos/my photo.jpg", "/photos/b.jpg" }));
    ASSERT_TRUE (second.waitForProcessToFinish (20000));
    EXPECT_EQ (second.getExitCode(), 0u);

    ASSERT_TRUE (arrived.wait (5000));
    EXPECT_EQ (received, "\"/photos/my photo.jpg\" /photos/b.jpg");
    unsetenv ("XDG_RUNTIME_DIR");
}
