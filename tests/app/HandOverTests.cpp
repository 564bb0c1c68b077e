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

namespace
{
    juce::String runAndRead (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        return process.start (command) ? process.readAllProcessOutput().trim() : juce::String();
    }

    bool waitFor (std::function<bool()> condition, int attempts)
    {
        for (int i = 0; i < attempts; ++i)
        {
            if (condition())
                return true;

            juce::Thread::sleep (100);
        }

        return false;
    }
}

// The real program on the test's display: its window appears, a second launch
// hands over and ends with 0, and Ctrl+Q ends the first with 0.
TEST (Application, StartsShowsItsWindowAndQuitsOnCtrlQ)
{
    if (std::getenv ("DISPLAY") == nullptr || runAndRead ({ "sh", "-c", "command -v xdotool" }).isEmpty())
        GTEST_SKIP() << "needs a display and xdotool";

    const auto runtime = lumivale::test::scratchFolder().getChildFile ("app-runtime");
    runtime.createDirectory();
    chmod (runtime.getFullPathName().toRawUTF8(), 0700);
    setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);

    juce::ChildProcess first;
    ASSERT_TRUE (first.start (juce::StringArray { LUMIVALE_APP_BINARY }, 0));

    juce::String window;
    ASSERT_TRUE (waitFor ([&] { window = runAndRead ({ "xdotool", "search", "--name", "^Lumivale$" }); return window.isNotEmpty(); }, 150));
    window = window.upToFirstOccurrenceOf ("\n", false, false);

    juce::ChildProcess second;
    ASSERT_TRUE (second.start (juce::StringArray { LUMIVALE_APP_BINARY, "/photos/a.jpg" }, 0));
    ASSERT_TRUE (second.waitForProcessToFinish (20000));
    EXPECT_EQ (second.getExitCode(), 0u);
    EXPECT_TRUE (first.isRunning());

    // Without a window manager the window takes the keyboard when clicked.
    runAndRead ({ "xdotool", "mousemove", "--window", window, "200", "300", "click", "1" });
    runAndRead ({ "xdotool", "key", "ctrl+q" });
    ASSERT_TRUE (first.waitForProcessToFinish (20000));
    EXPECT_EQ (first.getExitCode(), 0u);

    const auto settings = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Lumivale/Lumivale.plist");
    EXPECT_TRUE (settings.loadFileAsString().contains ("windowSavedStateFullScreen"));
    unsetenv ("XDG_RUNTIME_DIR");
}
