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
