#include <gtest/gtest.h>
#include "DisplayServers.h"
#include "TestEnvironment.h"
#include "WindowTestSupport.h"
#include <juce_graphics/juce_graphics.h>
#include <X11/Xlib.h>
#include <csignal>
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
    juce::StringArray windowsNamed (const juce::String& pattern, const juce::String& display = {})
    {
        juce::StringArray command { "env", "DISPLAY=" + (display.isNotEmpty() ? display : juce::SystemStats::getEnvironmentVariable ("DISPLAY", {})),
                                    "xdotool", "search", "--name", pattern };

        auto windows = juce::StringArray::fromLines (runAndRead (command, juce::ChildProcess::wantStdOut));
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

    // A photo large enough that its first drawing takes a while.
    juce::File writeLargePhoto (const juce::File& file)
    {
        juce::Image photo (juce::Image::RGB, 1600, 1200, false);
        juce::Graphics g (photo);
        g.setGradientFill ({ juce::Colours::darkgreen, 0.0f, 0.0f, juce::Colours::lightyellow, 1600.0f, 1200.0f, false });
        g.fillAll();
        g.setColour (juce::Colours::darkred);
        g.fillEllipse (500.0f, 300.0f, 600.0f, 600.0f);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::JPEGImageFormat().writeImageToStream (photo, out);
        return file;
    }

    // The toolkit asks its windows to be told of a close only by the names a
    // window manager has made known: made here as one would have, before the
    // program starts (they last as long as the display).
    bool makeCloseRequestKnown()
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return false;

        XInternAtom (display, "WM_PROTOCOLS", False);
        XInternAtom (display, "WM_DELETE_WINDOW", False);
        XCloseDisplay (display);
        return true;
    }

    // What a window manager sends when the user closes the window from its
    // frame, from a connection of its own that ends once it is sent. Closing
    // the connection waits until the server has taken the request: a server
    // that finds a client gone drops what it had not read from it yet.
    bool askWindowToClose (const juce::String& window, const juce::String& displayName = {})
    {
        auto* display = XOpenDisplay (displayName.isEmpty() ? nullptr : displayName.toRawUTF8());

        if (display == nullptr)
            return false;

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (Window) window.getLargeIntValue();
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        const bool sent = XSendEvent (display, event.xclient.window, False, NoEventMask, &event) != 0;
        XCloseDisplay (display);
        return sent;
    }
}

namespace
{
    // The program on an Xvfb of its own as wide as a desktop (the window is
    // then 1024 wide; no window manager), drawing a photo: what it says (its
    // trace too) in a log, its status in a file once it ends. Each start is a
    // first start, with the start-up tips.
    class ProgramOnItsOwnDisplay
    {
    public:
        ProgramOnItsOwnDisplay (const juce::File& photo, const juce::String& runtimeName)
            : server ({ "-screen", "0", "1920x1248x24" }),
              runtime (lumivale::test::privateFolder (runtimeName)),
              log (runtime.getChildFile ("lumivale.log")),
              statusFile (runtime.getChildFile ("status")),
              pidFile (runtime.getChildFile ("pid"))
        {
            statusFile.deleteFile();
            pidFile.deleteFile();
            juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Lumivale/Lumivale.plist").deleteFile();

            // The shell tells how the program ended: a signal that ended it shows as 128 and more.
            if (getDisplay().isNotEmpty())
                started = application.start (juce::StringArray { "sh", "-c", "DISPLAY=\"$1\" XDG_RUNTIME_DIR=\"$2\" LUMIVALE_TRACE=1 \"$0\" \"$3\" 2> \"$4\" & "
                                                                       "echo $! > \"$6\"; wait $!; echo $? > \"$5\"",
                                                                 LUMIVALE_APP_BINARY, getDisplay(), runtime.getFullPathName(), photo.getFullPathName(),
                                                                 log.getFullPathName(), statusFile.getFullPathName(), pidFile.getFullPathName() }, 0);
        }

        // As the system asks it to end (a logout, a shutdown).
        bool sendSignal (int signal) const
        {
            const auto pid = pidFile.loadFileAsString().trim().getIntValue();
            return pid > 0 && ::kill ((pid_t) pid, signal) == 0;
        }

        // Once the first picture is shown: its window, found by the photo's
        // name; empty when either never came.
        juce::String waitForPicture (const juce::String& windowName)
        {
            if (! started || ! waitFor ([&] { return getLog().contains ("render shown"); }, 1200)
                 || ! waitFor ([&] { window = windowsNamed (windowName, getDisplay())[0]; return window.isNotEmpty(); }, 150))
                return {};

            const auto geometry = juce::StringArray::fromLines (xdotool ({ "getwindowgeometry", "--shell", window }));
            left = geometry[1].fromFirstOccurrenceOf ("=", false, false).getIntValue();
            top = geometry[2].fromFirstOccurrenceOf ("=", false, false).getIntValue();
            return window;
        }

        juce::String xdotool (const juce::StringArray& arguments) const
        {
            juce::StringArray command { "env", "DISPLAY=" + getDisplay(), "xdotool" };
            command.addArray (arguments);
            return runAndRead (command, juce::ChildProcess::wantStdOut);
        }

        // A click at a place of the window, and the moment the program takes to answer it.
        void clickAt (int x, int y) const
        {
            xdotool ({ "mousemove", "--sync", juce::String (left + x), juce::String (top + y), "click", "1" });
            juce::Thread::sleep (700);
        }

        // Once the naming dialog has slid in and takes keys: keys that come
        // while it slides are ignored.
        bool waitForNamingDialog() const
        {
            return waitForTrace ("naming dialog takes keys", 300);
        }

        // Escape for the start-up tips, once they are there, and back once
        // they have gone. They open when the panels have come to rest, not
        // necessarily before the picture is shown: an Escape before them goes
        // nowhere, and the click meant for the picture turns their page.
        bool closeStartupTips() const
        {
            if (! waitForTrace ("panel opened SxInfoWizardController", 600))
                return false;

            xdotool ({ "key", "Escape" });
            return waitForTrace ("panel closed SxInfoWizardController", 300);
        }

        // Where the display's keyboard is, for a message; the program's trace
        // names the component that had it when a key went unused.
        juce::String describeKeyboard() const
        {
            return "the display's keyboard is at window " + xdotool ({ "getwindowfocus" }) + ", the program's window is " + window;
        }

        // Ended within the time (else killed): its status, or empty.
        juce::String waitForEnd (int milliseconds)
        {
            if (application.waitForProcessToFinish (milliseconds))
                return statusFile.loadFileAsString().trim();

            application.kill();
            return {};
        }

        const juce::String& getDisplay() const noexcept   { return server.getDisplay(); }
        void loseDisplay() const                            { server.kill(); }
        juce::String getLog() const                         { return log.loadFileAsString(); }
        bool waitForTrace (const juce::String& line, int attempts) const
        {
            return waitFor ([&] { return getLog().contains (line); }, attempts);
        }
        const juce::File& getRuntimeFolder() const noexcept { return runtime; }

    private:
        const lumivale::test::OwnXvfb server;
        const juce::File runtime, log, statusFile, pidFile;
        juce::ChildProcess application;
        bool started = false;
        juce::String window;
        int left = 0, top = 0;
    };

    // Another program's window on the test's display, through a connection
    // of its own, right of where the program's window opens on a 1920-pixel
    // screen: it takes the keyboard as a user would give it, and tells which
    // keys reached it.
    class OtherProgramWindow
    {
    public:
        static constexpr int left = 1500, top = 50, size = 300;

        explicit OtherProgramWindow (const juce::String& displayName)
        {
            display = XOpenDisplay (displayName.toRawUTF8());

            if (display == nullptr)
                return;

            window = XCreateSimpleWindow (display, DefaultRootWindow (display), left, top, size, size, 0, 0, 0xffffff);
            XSelectInput (display, window, KeyPressMask);
            XMapWindow (display, window);
            XSync (display, False);
        }

        ~OtherProgramWindow()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        bool isShown()
        {
            XWindowAttributes attributes {};
            return display != nullptr && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
        }

        // As a toolkit does when its window is clicked.
        void takeKeyboard()                 { XSetInputFocus (display, window, RevertToParent, CurrentTime); XSync (display, False); }

        // The server's own way without a window manager: keys go to the window under the pointer.
        void letKeysFollowThePointer()      { XSetInputFocus (display, PointerRoot, RevertToPointerRoot, CurrentTime); XSync (display, False); }

        juce::String getKeyboardHolder()
        {
            ::Window focused = 0;
            int revertTo = 0;
            XGetInputFocus (display, &focused, &revertTo);
            return focused == PointerRoot ? "the pointer" : focused == window ? "the other window" : "window " + juce::String ((juce::int64) focused);
        }

        int countKeysReceived()
        {
            XSync (display, False);

            while (XPending (display) > 0)
            {
                XEvent event {};
                XNextEvent (display, &event);

                if (event.type == KeyPress)
                    ++keys;
            }

            return keys;
        }

    private:
        ::Display* display = nullptr;
        ::Window window = 0;
        int keys = 0;
    };
}

// The display's pointer and keyboard, for one test at a time of all the test
// programs on the machine: a second copy of the suite on the same display
// would otherwise type into this test's window.
class Application : public ::testing::Test
{
protected:
    const lumivale::test::MachineWideTurn inputTurn { "display-input" };
};

// The real program on the test's display (alone on it: ctest runs this
// program by itself, and the input lock keeps other copies' windows away, so no
// other window takes the click or the keys): its window appears, a second launch
// hands over and ends with 0, and Ctrl+Q ends the first with 0.
TEST_F (Application, StartsShowsItsWindowAndQuitsOnCtrlQ)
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
TEST_F (Application, SaysOnceThatItsResourcePackIsDamaged)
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

// A quit while the first drawing runs, with the pointer over the picture (where
// Xvfb's pointer starts): from the keyboard, from the window's frame, from
// the system, and from a terminal that closes. Each ends the program with 0
// by the orderly road, which writes the window's state into the settings.
TEST_F (Application, QuitsCleanlyDuringARenderWithThePointerOverThePicture)
{
    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    if (runAndRead ({ "sh", "-c", "command -v xdotool" }).isEmpty())
        GTEST_SKIP() << "needs xdotool";

    ASSERT_TRUE (makeCloseRequestKnown());
    const auto photo = writeLargePhoto (lumivale::test::scratchFolder().getChildFile ("large.jpg"));
    const auto settings = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Lumivale/Lumivale.plist");

    for (const juce::String how : { "ctrl+q", "frame", "SIGTERM", "SIGHUP" })
    {
        SCOPED_TRACE (how);
        const auto runtime = lumivale::test::privateFolder ("quit-runtime-" + how.retainCharacters ("abcdefghijklmnopqrstuvwxyzSIGTERM"));
        const auto log = runtime.getChildFile ("lumivale.log");
        const auto pidFile = runtime.getChildFile ("pid");
        // The shell tells how the program ended: a signal that ended it shows as 128 and more.
        const auto statusFile = runtime.getChildFile ("status");
        settings.deleteFile();

        juce::ChildProcess application;
        ASSERT_TRUE (application.start (juce::StringArray { "sh", "-c", "XDG_RUNTIME_DIR=\"$2\" LUMIVALE_TRACE=1 \"$0\" \"$1\" 2> \"$4\" & "
                                                                  "echo $! > \"$3\"; wait $!; echo $? > \"$5\"",
                                                            LUMIVALE_APP_BINARY, photo.getFullPathName(), runtime.getFullPathName(),
                                                            pidFile.getFullPathName(), log.getFullPathName(), statusFile.getFullPathName() }, 0));
        ASSERT_TRUE (waitFor ([&] { return log.loadFileAsString().contains ("render started"); }, 600))
            << "running: " << application.isRunning() << "\n" << log.loadFileAsString();

        juce::String window;
        ASSERT_TRUE (waitFor ([&] { window = windowsNamed ("large")[0]; return window.isNotEmpty(); }, 150));
        runAndRead ({ "xdotool", "mousemove", "--window", window, "640", "400" });
        bool ended = false;

        for (int attempt = 0; attempt < 5 && ! ended; ++attempt)
        {
            // Without a window manager a click gives the window the keyboard.
            if (how == "ctrl+q")
            {
                runAndRead ({ "xdotool", "mousemove", "--window", window, "640", "400", "click", "1" });
                runAndRead ({ "xdotool", "key", "ctrl+q" });
            }
            else if (how == "frame")
                ASSERT_TRUE (askWindowToClose (window));
            else
                ASSERT_EQ (kill ((pid_t) pidFile.loadFileAsString().getIntValue(), how == "SIGHUP" ? SIGHUP : SIGTERM), 0);

            ended = application.waitForProcessToFinish (20000);
        }

        EXPECT_TRUE (ended) << log.loadFileAsString();

        if (! ended)
        {
            application.kill();
            continue;
        }

        EXPECT_EQ (statusFile.loadFileAsString().trim(), "0") << log.loadFileAsString();
        EXPECT_TRUE (settings.loadFileAsString().contains ("windowSavedStateFullScreen"));

        // Nor does an orderly end leave its socket or the lock's file.
        for (const auto* left : { "lumivale.sock", "lumivale.lock" })
            EXPECT_FALSE (runtime.getChildFile (left).exists()) << left;
    }
}

// A quit while the full-size render before the save panel runs, from the
// keyboard and from the system, stops the render where it stands: the
// program ends with 0 within seconds, no thread killed, no panel shown, and
// the photo's folder as it was. A render that never stopped shows here as a
// program that did not end in time.
TEST_F (Application, AQuitDuringTheFullSizeRenderStopsItAndSavesNothing)
{
    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    if (runAndRead ({ "sh", "-c", "command -v xdotool" }).isEmpty())
        GTEST_SKIP() << "needs xdotool";

    // Large enough that its full-size render lasts well past the quit.
    const auto folder = lumivale::test::scratchFolder().getChildFile ("full-size-quit");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    const auto photo = folder.getChildFile ("wide-photo.jpg");
    {
        juce::Image picture (juce::Image::RGB, 6000, 4000, false);
        juce::Graphics g (picture);
        g.setGradientFill ({ juce::Colours::darkblue, 0.0f, 0.0f, juce::Colours::orange, 6000.0f, 4000.0f, false });
        g.fillAll();
        g.setColour (juce::Colours::darkgreen);
        g.fillEllipse (1500.0f, 1000.0f, 3000.0f, 2000.0f);
        juce::FileOutputStream out (photo);
        ASSERT_TRUE (out.openedOk());
        juce::JPEGImageFormat().writeImageToStream (picture, out);
    }
    juce::MemoryBlock photoBytes;
    ASSERT_TRUE (photo.loadFileAsData (photoBytes));

    for (const juce::String how : { "ctrl+q", "SIGTERM" })
    {
        SCOPED_TRACE (how);
        ProgramOnItsOwnDisplay program (photo, "full-size-quit-" + how.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz"));
        ASSERT_TRUE (program.getDisplay().isNotEmpty()) << "Xvfb did not start";
        ASSERT_TRUE (program.waitForPicture ("wide-photo").isNotEmpty()) << program.getLog();
        ASSERT_TRUE (program.closeStartupTips()) << program.describeKeyboard() << "\n" << program.getLog();
        program.clickAt (400, 300);
        program.xdotool ({ "key", "ctrl+s" });
        ASSERT_TRUE (program.waitForTrace ("full-size render started", 300)) << program.describeKeyboard() << "\n" << program.getLog();

        if (how == "ctrl+q")
            program.xdotool ({ "key", "ctrl+q" });
        else
            ASSERT_TRUE (program.sendSignal (SIGTERM));

        const auto status = program.waitForEnd (30000);
        const auto log = program.getLog();
        EXPECT_EQ (status, juce::String ("0")) << "the program did not end in time, or not by the orderly road\n" << log;
        EXPECT_TRUE (log.contains ("full-size render stopped")) << log;
        EXPECT_FALSE (log.contains ("killing thread")) << log;
        EXPECT_FALSE (log.contains ("save panel shown")) << log;
        EXPECT_FALSE (log.contains ("alert:")) << log;

        EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1)
            << "something was written beside the photo";
        juce::MemoryBlock bytesAfter;
        EXPECT_TRUE (photo.loadFileAsData (bytesAfter) && bytesAfter == photoBytes) << "the photo changed";
    }

    folder.deleteRecursively();
}

// A quit that comes while the program starts, on a display of its own where
// no window manager has made the names of a close request (as on a fresh
// server without one), and which resets whenever its last client leaves, as
// the program's display check does just before the toolkit connects: a close
// request the moment the window lists it, sent by a driver whose every tool
// is a short-lived program, or SIGTERM or SIGHUP before the program has a
// window. Each ends the program with 0 by the orderly road once it can, never
// killed, never unheard.
TEST_F (Application, HearsAQuitThatComesWhileItStarts)
{
    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    if (runAndRead ({ "sh", "-c", "command -v xdotool" }).isEmpty())
        GTEST_SKIP() << "needs xdotool";

    const auto settings = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Lumivale/Lumivale.plist");

    for (const juce::String how : { "frame", "SIGTERM", "SIGHUP" })
    {
        SCOPED_TRACE (how);
        const lumivale::test::OwnXvfb server ({ "-screen", "0", "1280x1024x24" }, lumivale::test::OwnXvfb::Resets::whenTheLastClientLeaves);
        ASSERT_TRUE (server.getDisplay().isNotEmpty()) << "Xvfb did not start";
        // The program reaches it through a reset as long as a busy machine's;
        // the driver's tools go straight to it.
        lumivale::test::ResettingDisplay display (server.getDisplay().substring (1).getIntValue(), 300);
        ASSERT_TRUE (display.getName().isNotEmpty());

        const auto runtime = lumivale::test::privateFolder ("starting-quit-runtime-" + how.retainCharacters ("abcdefghijklmnopqrstuvwxyzSIGTERM"));
        runtime.getChildFile ("lumivale.sock").deleteFile();
        const auto log = runtime.getChildFile ("lumivale.log");
        const auto pidFile = runtime.getChildFile ("pid");
        const auto statusFile = runtime.getChildFile ("status");
        pidFile.deleteFile();
        statusFile.deleteFile();
        settings.deleteFile();

        juce::ChildProcess application;
        ASSERT_TRUE (application.start (juce::StringArray { "sh", "-c", "DISPLAY=\"$1\" XDG_RUNTIME_DIR=\"$2\" \"$0\" 2> \"$4\" & "
                                                                  "echo $! > \"$3\"; wait $!; echo $? > \"$5\"",
                                                            LUMIVALE_APP_BINARY, display.getName(), runtime.getFullPathName(),
                                                            pidFile.getFullPathName(), log.getFullPathName(), statusFile.getFullPathName() }, 0));

        if (how == "frame")
        {
            // As a driver made of short-lived programs finds it: shown, and
            // listing the close request among its protocols, by name.
            juce::String window, protocols;
            ASSERT_TRUE (waitFor ([&]
            {
                if (! application.isRunning())
                    return true;

                window = runAndRead ({ "env", "DISPLAY=" + server.getDisplay(), "xdotool", "search", "--onlyvisible", "--name", "^Lumivale$" },
                                     juce::ChildProcess::wantStdOut).upToFirstOccurrenceOf ("\n", false, false);
                protocols = window.isEmpty() ? juce::String()
                                             : runAndRead ({ "env", "DISPLAY=" + server.getDisplay(), "xprop", "-id", window, "WM_PROTOCOLS" },
                                                           juce::ChildProcess::wantStdOut);
                return protocols.contains ("WM_DELETE_WINDOW");
            }, 300)) << log.loadFileAsString();
            ASSERT_TRUE (application.isRunning()) << "it ended before its window showed: " << log.loadFileAsString();
            EXPECT_EQ (protocols.fromFirstOccurrenceOf ("protocols", false, false).trim(), juce::String ("WM_TAKE_FOCUS, WM_DELETE_WINDOW"));
            ASSERT_TRUE (askWindowToClose (window, server.getDisplay()));
        }
        else
        {
            // The socket is claimed first thing, long before the window.
            ASSERT_TRUE (waitFor ([&] { return runtime.getChildFile ("lumivale.sock").exists()
                                                && pidFile.loadFileAsString().trim().isNotEmpty(); }, 300));
            ASSERT_EQ (kill ((pid_t) pidFile.loadFileAsString().getIntValue(), how == "SIGHUP" ? SIGHUP : SIGTERM), 0);
        }

        // One request only: a second would hide a first that went unheard.
        const bool ended = application.waitForProcessToFinish (60000);
        EXPECT_TRUE (ended) << log.loadFileAsString();

        if (! ended)
        {
            application.kill();
            kill ((pid_t) pidFile.loadFileAsString().getIntValue(), SIGKILL);
            continue;
        }

        EXPECT_EQ (statusFile.loadFileAsString().trim(), "0") << log.loadFileAsString();
        EXPECT_TRUE (settings.loadFileAsString().contains ("windowSavedStateFullScreen"));
    }
}

// A display that goes while a photo is open (its server killed) ends the
// program at once, with 1; what a clean quit removes goes all the same: the
// crop command's copy of the photo, the socket and the lock's file.
TEST_F (Application, LeavesNothingBehindWhenItsDisplayIsLost)
{
    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    if (runAndRead ({ "sh", "-c", "command -v xdotool" }).isEmpty())
        GTEST_SKIP() << "needs xdotool";

    const auto photo = writeLargePhoto (lumivale::test::scratchFolder().getChildFile ("lost-display.jpg"));
    const auto cropCopy = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {})).getChildFile ("Lumivale/origBeforeEdit.tmp");
    ProgramOnItsOwnDisplay program (photo, "lost-display-runtime");
    ASSERT_TRUE (program.getDisplay().isNotEmpty()) << "Xvfb did not start";
    ASSERT_TRUE (program.waitForPicture ("lost-display").isNotEmpty()) << program.getLog();
    ASSERT_TRUE (cropCopy.existsAsFile());

    program.loseDisplay();
    EXPECT_EQ (program.waitForEnd (30000), juce::String ("1")) << program.getLog();
    EXPECT_FALSE (cropCopy.exists());

    for (const auto* left : { "lumivale.sock", "lumivale.lock" })
        EXPECT_FALSE (program.getRuntimeFolder().getChildFile (left).exists()) << left;
}

// Without a window manager, as a user drives it: a preset saved from the
// naming dialog with Return (through the shortcut, and the layer panel's Save
// Layer Preset) shows its progress over the picture for a moment; once it has
// gone the keys reach the main window again, and Ctrl+Q alone ends the program.
TEST_F (Application, KeepsTheKeyboardAfterAPresetIsSavedWithoutAWindowManager)
{
    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    if (runAndRead ({ "sh", "-c", "command -v xdotool" }).isEmpty())
        GTEST_SKIP() << "needs xdotool";

    const auto photo = writeLargePhoto (lumivale::test::scratchFolder().getChildFile ("preset-photo.jpg"));
    const auto presets = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Lumivale");

    // Where the window's own controls lie on a 1920-pixel screen (the window is then 1024 wide):
    // the layer panel's duplicate button and its Save Layer Preset.
    const struct { const char* how; const char* extension; std::vector<juce::Point<int>> clicks; const char* keys; } routes[] = {
        { "Ctrl+Shift+S", ".pre", {}, "ctrl+shift+s" },
        { "Save Layer Preset", ".prel", { { 996, 71 }, { 888, 107 } }, nullptr },
    };

    for (const auto& route : routes)
    {
        SCOPED_TRACE (route.how);
        ProgramOnItsOwnDisplay program (photo, juce::String ("preset-runtime-") + juce::String (route.extension).substring (1));
        ASSERT_TRUE (program.getDisplay().isNotEmpty()) << "Xvfb did not start";
        const auto window = program.waitForPicture ("preset-photo");
        ASSERT_TRUE (window.isNotEmpty()) << program.getLog();
        const auto xdotool = [&program] (const juce::StringArray& arguments) { return program.xdotool (arguments); };
        const auto clickAt = [&program] (int x, int y) { program.clickAt (x, y); };
        const juce::String name = juce::String ("kept") + juce::String (route.extension).substring (1);

        // The start-up tips go, and a click on the picture is the user's first touch.
        ASSERT_TRUE (program.closeStartupTips()) << program.describeKeyboard() << "\n" << program.getLog();
        clickAt (400, 300);

        if (route.keys != nullptr)
            xdotool ({ "key", route.keys });

        for (const auto& click : route.clicks)
            clickAt (click.x, click.y);

        ASSERT_TRUE (program.waitForNamingDialog()) << "no naming dialog; " << program.describeKeyboard() << "\n" << program.getLog();
        xdotool ({ "type", "--delay", "20", name });
        xdotool ({ "key", "Return" });

        juce::Array<juce::File> written;
        EXPECT_TRUE (waitFor ([&] { written = presets.findChildFiles (juce::File::findFiles, true, name + route.extension); return ! written.isEmpty(); }, 200))
            << "the dialog did not save; keyboard at " << xdotool ({ "getwindowfocus" });

        // Past the moment of the writer's progress.
        juce::Thread::sleep (1500);
        xdotool ({ "key", "ctrl+q" });
        const auto keyboard = xdotool ({ "getwindowfocus" });
        EXPECT_TRUE (waitFor ([&] { return program.getLog().contains ("quit asked by ctrl + Q"); }, 150))
            << "Ctrl+Q went unheard; keyboard at " << keyboard << ", the window is " << window << "\n" << program.getLog();

        // The quit writes the settings through to the disk, which takes a
        // while when the machine writes much else (over 12 s was seen).
        const auto status = program.waitForEnd (60000);
        EXPECT_EQ (status, juce::String ("0")) << program.getLog();

        if (status.isNotEmpty())
        {
            EXPECT_FALSE (program.getRuntimeFolder().getChildFile ("lumivale.sock").exists());
        }
    }
}

// Without a window manager, a keyboard the user gives to another program
// stays there: with keys following the pointer over that program's window,
// and when that window takes the keyboard the moment a preset is saved,
// while the program goes on to show its progress and take the focus back to
// the picture. The keys typed then reach the other program.
TEST_F (Application, LeavesTheKeyboardWithAnotherProgramWithoutAWindowManager)
{
    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    if (runAndRead ({ "sh", "-c", "command -v xdotool" }).isEmpty())
        GTEST_SKIP() << "needs xdotool";

    const auto photo = writeLargePhoto (lumivale::test::scratchFolder().getChildFile ("keyboard-photo.jpg"));
    const auto presets = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Lumivale");

    for (const juce::String how : { "keys follow the pointer", "clicked as a preset is saved" })
    {
        SCOPED_TRACE (how);
        const bool followsPointer = how == "keys follow the pointer";
        ProgramOnItsOwnDisplay program (photo, followsPointer ? "keyboard-runtime-pointer" : "keyboard-runtime-preset");
        ASSERT_TRUE (program.getDisplay().isNotEmpty()) << "Xvfb did not start";
        const auto window = program.waitForPicture ("keyboard-photo");
        ASSERT_TRUE (window.isNotEmpty()) << program.getLog();
        const auto& display = program.getDisplay();
        const auto xdotool = [&program] (const juce::StringArray& arguments) { return program.xdotool (arguments); };

        OtherProgramWindow other (display);
        ASSERT_TRUE (waitFor ([&] { return other.isShown(); }, 100));
        const juce::String overOther[] = { juce::String (OtherProgramWindow::left + OtherProgramWindow::size / 2),
                                           juce::String (OtherProgramWindow::top + OtherProgramWindow::size / 2) };

        // The start-up tips go.
        ASSERT_TRUE (program.closeStartupTips()) << program.describeKeyboard() << "\n" << program.getLog();
        juce::String expected;

        if (followsPointer)
        {
            xdotool ({ "mousemove", "--sync", overOther[0], overOther[1] });
            other.letKeysFollowThePointer();
            expected = "the pointer";
        }
        else
        {
            program.clickAt (400, 300);
            xdotool ({ "key", "ctrl+shift+s" });
            ASSERT_TRUE (program.waitForNamingDialog()) << "no naming dialog; " << program.describeKeyboard() << "\n" << program.getLog();
            xdotool ({ "type", "--delay", "20", "elsewhere" });
            xdotool ({ "key", "Return" });
            other.takeKeyboard();
            expected = "the other window";
            EXPECT_TRUE (waitFor ([&] { return ! presets.findChildFiles (juce::File::findFiles, true, "elsewhere.pre").isEmpty(); }, 200))
                << "the dialog did not save";
        }

        // Past every moment the program could take it: the writer's progress, the
        // focus going back to the picture, the watch over the keyboard after both.
        auto holder = other.getKeyboardHolder();
        int watchedMs = 0;

        for (; watchedMs < 3000 && holder == expected; watchedMs += 100)
        {
            juce::Thread::sleep (100);
            holder = other.getKeyboardHolder();
        }

        EXPECT_EQ (holder, expected) << "after " << watchedMs << " ms; the program's window is " << window;

        xdotool ({ "mousemove", "--sync", overOther[0], overOther[1] });
        xdotool ({ "key", "x" });
        EXPECT_TRUE (waitFor ([&] { return other.countKeysReceived() > 0; }, 50)) << "the key went elsewhere";

        ASSERT_TRUE (askWindowToClose (window, display));
        EXPECT_EQ (program.waitForEnd (30000), juce::String ("0")) << program.getLog();
    }
}
