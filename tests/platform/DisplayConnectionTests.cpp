#include <gtest/gtest.h>
#include "DisplayServers.h"
#include "platform/SxDisplayConnection.h"
#include <cstdlib>
#include <optional>
#include <string>

// The check a window program makes before JUCE opens its first window.
namespace
{
    // DISPLAY as the test sets it, given back afterwards.
    struct DisplayVariable
    {
        DisplayVariable()
        {
            if (const char* value = std::getenv ("DISPLAY"))
                saved = value;
        }

        ~DisplayVariable()
        {
            if (saved.has_value())
                setenv ("DISPLAY", saved->c_str(), 1);
            else
                unsetenv ("DISPLAY");
        }

        void set (const juce::String& name)   { setenv ("DISPLAY", name.toRawUTF8(), 1); }

        std::optional<std::string> saved;
    };

    // A display number no live server holds; what a killed one left there
    // does not count, so the numbers never run out.
    juce::String freeDisplay()
    {
        for (int number = 600; number < 700; ++number)
            if (! lumivale::test::displayIsHeld (number))
                return ":" + juce::String (number);

        return {};
    }

    // A display number the test holds and that refuses every connection:
    // its address is taken, so no server can start there meanwhile, and
    // nothing listens at it. Its numbers are apart from those the other
    // tests pick: another test's server could not start on one it holds.
    class RefusingDisplay
    {
    public:
        RefusingDisplay()
        {
            for (int number = 900; number < 1000 && descriptor < 0; ++number)
            {
                if (lumivale::test::displayIsHeld (number))
                    continue;

                const int fd = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                socklen_t length = 0;
                const auto address = lumivale::test::localDisplayAddress (number, length);

                if (fd >= 0 && bind (fd, reinterpret_cast<const sockaddr*> (&address), length) == 0)
                {
                    descriptor = fd;
                    name = ":" + juce::String (number);
                }
                else if (fd >= 0)
                {
                    close (fd);
                }
            }
        }

        ~RefusingDisplay()
        {
            if (descriptor >= 0)
                close (descriptor);
        }

        RefusingDisplay (const RefusingDisplay&) = delete;
        RefusingDisplay& operator= (const RefusingDisplay&) = delete;

        // The DISPLAY value that reaches it; empty when no number was free.
        const juce::String& getName() const noexcept   { return name; }

    private:
        int descriptor = -1;
        juce::String name;
    };

    struct ProbeRun
    {
        juce::String output;
        juce::uint32 status = 9999;
    };

    // A probe program with the environment changes given ("-u NAME" or
    // "NAME=value"): what it said on either stream, and its status.
    ProbeRun runProbe (const juce::String& program, const juce::StringArray& environment)
    {
        juce::StringArray command { "env" };
        command.addArray (environment);
        command.addArray ({ program, "--gtest_color=no" });

        ProbeRun run;
        juce::ChildProcess process;

        if (process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            run.output = process.readAllProcessOutput();
            process.waitForProcessToFinish (60000);
            run.status = process.getExitCode();
        }

        return run;
    }
}

// A server that takes the connection and never answers ends the check, with
// a reason, once the time to wait is over (it does not hang).
TEST (DisplayConnection, GivesUpOnAServerThatNeverAnswers)
{
    DisplayVariable display;

    for (const auto kind : { lumivale::test::SilentDisplay::Kind::unixSocket, lumivale::test::SilentDisplay::Kind::tcp })
    {
        const lumivale::test::SilentDisplay silent (kind);
        ASSERT_TRUE (silent.getName().isNotEmpty());
        SCOPED_TRACE (silent.getName().toStdString());

        display.set (silent.getName());
        EXPECT_EQ (SxDisplayConnection::findProblem ({ 300, 1700 }),
                   "cannot open the display " + silent.getName() + " (no answer within 2 s)");
    }
}

// A server with one screen: the screens it lacks, and a name that is no
// display's, are told apart from a refusal.
TEST (DisplayConnection, TellsAMissingScreenAndABadName)
{
    const lumivale::test::OwnXvfb server;
    ASSERT_TRUE (server.getDisplay().isNotEmpty()) << "Xvfb did not start";
    DisplayVariable display;

    const struct { juce::String name, problem; } cases[] = {
        { server.getDisplay(), {} },
        { server.getDisplay() + ".0", {} },
        { server.getDisplay() + ".1", "cannot open the display " + server.getDisplay() + ".1 (it has no screen 1)" },
        { server.getDisplay() + ".7", "cannot open the display " + server.getDisplay() + ".7 (it has no screen 7)" },
        { "no-display-here", "cannot open the display no-display-here (that is no display name)" },
    };

    for (const auto& c : cases)
    {
        display.set (c.name);
        EXPECT_EQ (SxDisplayConnection::findProblem(), c.problem) << c.name;
    }

    // Control characters and bytes that are not UTF-8 are shown escaped, never echoed.
    setenv ("DISPLAY", "no\x1b[2J\ndisplay\xff", 1);
    EXPECT_EQ (SxDisplayConnection::findProblem(), "cannot open the display no\\x1b[2J\\x0adisplay\\xff (that is no display name)");
}

// A server still starting (or resetting) refuses at first: the check asks
// again while it may, and finds it.
TEST (DisplayConnection, WaitsForAServerThatIsStillStarting)
{
    const auto name = freeDisplay();
    ASSERT_TRUE (name.isNotEmpty());
    DisplayVariable display;
    display.set (name);

    lumivale::test::ServerProcess server;
    ASSERT_TRUE (server.start (juce::StringArray { "sh", "-c", "sleep 0.5; exec Xvfb \"$0\" -noreset -nolisten tcp -screen 0 320x240x24",
                                                   name }, false));

    // Generous: Xvfb may start slowly on a busy machine.
    EXPECT_EQ (SxDisplayConnection::findProblem ({ 60000, 5000 }), "");
    lumivale::test::endServer (server, name);
}

// A test that needs a display is skipped when none is named, and fails,
// saying which display and why, when the one named cannot be used: skipped
// there, it would count as passed without having run. Stopped at its start
// in a window test program, it runs neither its fixture's SetUp nor its
// body, and its fixture finds DISPLAY naming nothing; stopped by the check
// in its SetUp, it goes no further.
TEST (DisplayConnection, ATestWithoutAUsableDisplayIsSkippedOrFails)
{
    const RefusingDisplay refusing;
    ASSERT_TRUE (refusing.getName().isNotEmpty());
    const lumivale::test::SilentDisplay silent (lumivale::test::SilentDisplay::Kind::unixSocket);
    ASSERT_TRUE (silent.getName().isNotEmpty());

    const juce::String unset = "needs a display: no display to open the window on (DISPLAY is not set)";
    const auto unusable = [] (const juce::String& name, const juce::String& why)
    {
        return "needs a display, and DISPLAY=" + name + " names one that cannot be used: cannot open the display "
                 + name + " (" + why + "). Unset DISPLAY to skip the tests that need one.";
    };

    const juce::String windowProbe = LUMIVALE_WINDOW_GATE_PROBE, checkProbe = LUMIVALE_DISPLAY_CHECK_PROBE;
    const juce::StringArray atStart { "probe: made with DISPLAY=none" };

    const struct
    {
        juce::String probe;
        juce::StringArray environment;
        bool fails;
        juce::String said;
        juce::StringArray ran;
    } cases[] = {
        { windowProbe, { "-u", "DISPLAY" }, false, unset, atStart },
        { windowProbe, { "DISPLAY=" }, false, unset, atStart },
        { windowProbe, { "DISPLAY=" + refusing.getName() }, true, unusable (refusing.getName(), "it does not answer, or refuses this user"), atStart },
        { windowProbe, { "DISPLAY=" + silent.getName() }, true, unusable (silent.getName(), "no answer within 5 s"), atStart },
        { checkProbe, { "-u", "DISPLAY" }, false, unset, { "probe: made with DISPLAY=(unset)", "probe: SetUp began" } },
        { checkProbe, { "DISPLAY=" + refusing.getName() }, true, unusable (refusing.getName(), "it does not answer, or refuses this user"),
          { "probe: made with DISPLAY=" + refusing.getName(), "probe: SetUp began" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((juce::File (c.probe).getFileName() + " " + c.environment.joinIntoString (" ")).toStdString());
        const auto run = runProbe (c.probe, c.environment);
        const auto lines = juce::StringArray::fromLines (run.output);

        EXPECT_EQ (run.status, c.fails ? 1u : 0u) << run.output;
        EXPECT_TRUE (run.output.contains (c.said)) << run.output;
        EXPECT_TRUE (lines.contains (c.fails ? "[  FAILED  ] WindowGateProbe.OpensNoWindow"
                                             : "[  SKIPPED ] WindowGateProbe.OpensNoWindow")) << run.output;

        for (const auto& step : c.ran)
            EXPECT_TRUE (lines.contains (step)) << step << "\n" << run.output;

        for (const juce::String step : { "probe: SetUp went past the check", "probe: the body ran" })
            EXPECT_FALSE (lines.contains (step)) << step << "\n" << run.output;

        if (c.probe == windowProbe)
        {
            EXPECT_FALSE (lines.contains ("probe: SetUp began")) << run.output;
        }
    }
}
