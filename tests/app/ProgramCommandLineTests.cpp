#include <gtest/gtest.h>
#include "TestEnvironment.h"

// Every program as it is started: --help, --version and a wrong argument are
// answered the same way, without a display and without a window.
namespace
{
    struct Run
    {
        juce::String out, err;
        juce::uint32 status = 9999;
    };

    // The program alone, with the environment changes given ("-u NAME" or
    // "NAME=value"): standard output and standard error read apart.
    Run run (const juce::StringArray& environment, const juce::StringArray& command)
    {
        const auto errFile = lumivale::test::scratchFolder().getNonexistentChildFile ("stderr", ".txt");
        juce::StringArray args { "env" };
        args.addArray (environment);
        args.addArray ({ "sh", "-c", "exec \"$@\" 2> \"$0\"", errFile.getFullPathName() });
        args.addArray (command);

        Run result;
        juce::ChildProcess process;

        if (process.start (args, juce::ChildProcess::wantStdOut))
        {
            result.out = process.readAllProcessOutput();
            process.waitForProcessToFinish (60000);
            result.status = process.getExitCode();
        }

        result.err = errFile.loadFileAsString();
        errFile.deleteFile();
        return result;
    }

    juce::StringArray programs()
    {
        return juce::StringArray::fromTokens (LUMIVALE_PROGRAMS, "|", {});
    }

    int countLines (const juce::String& text)
    {
        return juce::StringArray::fromLines (text.trimEnd()).size();
    }
}

TEST (ProgramCommandLine, EveryProgramAnswersHelpVersionAndAWrongArgument)
{
    ASSERT_EQ (programs().size(), 10);

    for (const auto& program : programs())
    {
        const auto name = juce::File (program).getFileName();
        SCOPED_TRACE (name.toStdString());

        const auto help = run ({ "-u", "DISPLAY" }, { program, "--help" });
        EXPECT_EQ (help.status, 0u);
        EXPECT_TRUE (help.out.startsWith ("usage: " + name)) << help.out;
        EXPECT_TRUE (help.out.contains ("--version")) << help.out;
        EXPECT_EQ (help.err, "");

        const auto version = run ({ "-u", "DISPLAY" }, { program, "--version" });
        EXPECT_EQ (version.status, 0u);
        EXPECT_EQ (version.out, name + " " + JUCE_APPLICATION_VERSION_STRING + "\n");
        EXPECT_EQ (version.err, "");

        const auto wrong = run ({ "-u", "DISPLAY" }, { program, "--no-such-option" });
        EXPECT_EQ (wrong.status, 2u);
        EXPECT_EQ (wrong.out, "");
        EXPECT_TRUE (wrong.err.startsWith (name + ": ")) << wrong.err;
        EXPECT_EQ (countLines (wrong.err), 1) << wrong.err;
    }
}

// A window program that cannot open its window says why in one line and
// ends with 1: no display named, one that does not answer, one that refuses us.
TEST (ProgramCommandLine, WindowProgramsWithoutADisplaySaySoAndEnd)
{
    const auto home = lumivale::test::scratchFolder();
    const auto runtime = lumivale::test::privateFolder ("no-display-runtime");

    // An X server of our own that lets in only who holds its cookie.
    const auto cookie = home.getChildFile ("server.auth");
    const auto emptyAuthority = home.getChildFile ("nobody.auth");
    emptyAuthority.replaceWithText ({});
    juce::ChildProcess makeCookie;
    ASSERT_TRUE (makeCookie.start (juce::StringArray { "sh", "-c", "xauth -q -f \"$0\" add :0 . 0123456789abcdef0123456789abcdef",
                                                       cookie.getFullPathName() }));
    makeCookie.waitForProcessToFinish (10000);

    juce::ChildProcess server;
    const bool serverStarted = server.start (juce::StringArray { "Xvfb", "-displayfd", "1", "-auth", cookie.getFullPathName(),
                                                                 "-nolisten", "tcp", "-screen", "0", "320x240x24" },
                                             juce::ChildProcess::wantStdOut);
    juce::String number;

    for (int i = 0; serverStarted && i < 100 && ! number.endsWithChar ('\n'); ++i)
    {
        char c = 0;

        if (server.readProcessOutput (&c, 1) == 1)
            number += c;
    }

    const struct { juce::StringArray environment; juce::String problem; bool ownServer; } displays[] = {
        { { "-u", "DISPLAY" }, "no display to open the window on (DISPLAY is not set)", false },
        { { "DISPLAY=:99999" }, "cannot open the display :99999 (it does not answer, or refuses this user)", false },
        { { "DISPLAY=:" + number.trim(), "XAUTHORITY=" + emptyAuthority.getFullPathName() },
          "cannot open the display :" + number.trim() + " (it does not answer, or refuses this user)", true },
    };

    for (const auto& program : juce::StringArray ({ LUMIVALE_APP_BINARY, LUMIVALE_WIDGETS_BINARY, LUMIVALE_INSTALLER_BINARY }))
    {
        for (const auto& display : displays)
        {
            const auto name = juce::File (program).getFileName();
            SCOPED_TRACE ((name + " " + display.environment.joinIntoString (" ")).toStdString());

            if (display.ownServer && number.trim().isEmpty())
            {
                ADD_FAILURE() << "Xvfb did not start";
                continue;
            }

            auto environment = display.environment;
            environment.add ("XDG_RUNTIME_DIR=" + runtime.getFullPathName());
            const auto result = run (environment, { program });
            EXPECT_EQ (result.status, 1u);
            EXPECT_EQ (result.err, name + ": " + display.problem + "\n");
        }
    }

    server.kill();
}
