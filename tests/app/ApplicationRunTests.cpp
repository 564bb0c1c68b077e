#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "WindowTestSupport.h"
#include <functional>

namespace
{
    juce::String runAndRead (const juce::StringArray& command,
                             int streams = juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr)
    {
        juce::ChildProcess process;
        return process.start (command, streams) ? process.readAllProcessOutput().trim() : juce::String();
    }

    // The windows whose name matches. A window that goes away while xdotool
    // walks the tree ends its search with an X error on standard error and
    // nothing on standard output: read together, the error's lines looked
    // like windows.
    juce::StringArray windowsNamed (const juce::String& pattern)
    {
        auto windows = juce::StringArray::fromLines (runAndRead ({ "xdotool", "search", "--name", pattern }, juce::ChildProcess::wantStdOut));
        windows.removeEmptyStrings();
        return windows;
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

// The real program on the test's display (alone on it: ctest runs this
// program by itself, so no other window takes the click or the keys): its window appears, a second launch
// hands over and ends with 0, and Ctrl+Q ends the first with 0.
TEST (Application, StartsShowsItsWindowAndQuitsOnCtrlQ)
{
    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    if (runAndRead ({ "sh", "-c", "command -v xdotool" }).isEmpty())
        GTEST_SKIP() << "needs xdotool";

    const auto windowsNamedLumivale = [] { return windowsNamed ("^Lumivale$"); };

    // An instance of another session (its own runtime folder) is running: it
    // must neither take this session's launches nor stop them.
    const auto otherRuntime = lumivale::test::privateFolder ("other-session-runtime");
    juce::ChildProcess otherSession;
    ASSERT_TRUE (otherSession.start (juce::StringArray { "env", "XDG_RUNTIME_DIR=" + otherRuntime.getFullPathName(), LUMIVALE_APP_BINARY }, 0));
    juce::StringArray otherWindows;
    ASSERT_TRUE (waitFor ([&] { otherWindows = windowsNamedLumivale(); return otherWindows.size() == 1; }, 150));

    const auto runtime = lumivale::test::privateFolder ("app-runtime");
    setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);

    // The program's own output goes to a file, shown when its window never comes.
    const auto log = runtime.getChildFile ("first.log");
    juce::ChildProcess first;
    ASSERT_TRUE (first.start (juce::StringArray { "sh", "-c", "exec \"$0\" > \"$1\" 2>&1", LUMIVALE_APP_BINARY, log.getFullPathName() }, 0));

    juce::String window;
    ASSERT_TRUE (waitFor ([&] { auto all = windowsNamedLumivale(); all.removeString (otherWindows[0]); window = all[0]; return window.isNotEmpty(); }, 150))
        << "running: " << first.isRunning() << " exit code: " << first.getExitCode()
        << "\noutput:\n" << log.loadFileAsString();

    otherSession.kill();

    // The desktop matches the window to its menu entry by its class.
    const auto entry = juce::StringArray::fromLines (juce::File (LUMIVALE_DESKTOP_ENTRY_TEMPLATE).loadFileAsString());
    EXPECT_TRUE (entry.contains ("StartupWMClass=Lumivale"));
    // On a loaded machine the window found first may be made again while the
    // program finishes starting, so it is looked up again until it answers.
    juce::String windowClass;
    EXPECT_TRUE (waitFor ([&]
    {
        auto all = windowsNamedLumivale();
        all.removeString (otherWindows[0]);
        window = all[0];
        windowClass = runAndRead ({ "xprop", "-id", window, "WM_CLASS" });
        return windowClass.startsWith ("WM_CLASS");
    }, 50));
    EXPECT_EQ (windowClass, "WM_CLASS(STRING) = \"Lumivale\", \"Lumivale\"");

    juce::ChildProcess second;
    ASSERT_TRUE (second.start (juce::StringArray { LUMIVALE_APP_BINARY, "/photos/a.jpg" }, 0));
    ASSERT_TRUE (second.waitForProcessToFinish (20000));
    EXPECT_EQ (second.getExitCode(), 0u);
    EXPECT_TRUE (first.isRunning());

    // Without a window manager the window takes the keyboard when clicked; a
    // click that lands while the window is still finishing its start-up may
    // not, so the click and the keys are given a few tries.
    bool ended = false;

    for (int attempt = 0; attempt < 5 && ! ended; ++attempt)
    {
        runAndRead ({ "xdotool", "mousemove", "--window", window, "200", "300", "click", "1" });
        runAndRead ({ "xdotool", "key", "ctrl+q" });
        ended = first.waitForProcessToFinish (3000);
    }

    ASSERT_TRUE (ended);
    EXPECT_EQ (first.getExitCode(), 0u);

    const auto settings = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Lumivale/Lumivale.plist");
    EXPECT_TRUE (settings.loadFileAsString().contains ("windowSavedStateFullScreen"));
    unsetenv ("XDG_RUNTIME_DIR");
}

// A pack that is missing or damaged is said once at start-up, in an alert of
// its own, rather than by pictures drawn without their media.
TEST (Application, SaysOnceThatItsResourcePackIsDamaged)
{
    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    if (runAndRead ({ "sh", "-c", "command -v xdotool" }).isEmpty())
        GTEST_SKIP() << "needs xdotool";

    const auto runtime = lumivale::test::privateFolder ("damaged-pack-runtime");
    const auto pack = runtime.getChildFile ("Lumivale.bin");
    pack.replaceWithText ("not a resource pack");

    juce::ChildProcess application;
    ASSERT_TRUE (application.start (juce::StringArray { "env", "XDG_RUNTIME_DIR=" + runtime.getFullPathName(),
                                                        "LUMIVALE_RESOURCE_PACK=" + pack.getFullPathName(), LUMIVALE_APP_BINARY }, 0));

    juce::StringArray alerts;
    EXPECT_TRUE (waitFor ([&]
    {
        alerts = windowsNamed ("^Drawing Media Are Missing$");
        return ! alerts.isEmpty();
    }, 150));
    EXPECT_EQ (alerts.size(), 1);

    application.kill();
    application.waitForProcessToFinish (10000);
}
