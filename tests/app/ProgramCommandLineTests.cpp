#include <gtest/gtest.h>
#include "DisplayServers.h"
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
    ASSERT_EQ (programs().size(), 12);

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

// The usage lines the README shows are the programs' own, as --help gives
// them: the same words, however they are wrapped.
TEST (ProgramCommandLine, TheReadmeShowsTheUsageTheProgramsGive)
{
    const auto readme = juce::StringArray::fromLines (juce::File (LUMIVALE_README).loadFileAsString());

    const auto words = [] (const juce::StringArray& lines)
    {
        juce::StringArray all;
        all.addTokens (lines.joinIntoString (" "), " ", {});
        all.removeEmptyStrings();
        return all.joinIntoString (" ");
    };

    for (const juce::String name : { "lumivale-render", "lumivale-widgets" })
    {
        SCOPED_TRACE (name.toStdString());
        const auto program = juce::File (LUMIVALE_APP_BINARY).getSiblingFile (name).getFullPathName();

        // The usage: its first line and the lines indented under it.
        const auto help = juce::StringArray::fromLines (run ({ "-u", "DISPLAY" }, { program, "--help" }).out);
        juce::StringArray given { help[0].fromFirstOccurrenceOf ("usage: ", false, false) };

        for (int i = 1; i < help.size() && help[i].startsWith ("    "); ++i)
            given.add (help[i]);

        // The README's block: the line that starts it and those indented deeper.
        int at = 0;

        while (at < readme.size() && ! readme[at].startsWith ("    build/bin/" + name + " "))
            ++at;

        ASSERT_LT (at, readme.size()) << "the README shows no usage";
        juce::StringArray shown { readme[at].fromFirstOccurrenceOf ("build/bin/", false, false) };

        for (int i = at + 1; i < readme.size() && readme[i].startsWith ("     "); ++i)
            shown.add (readme[i]);

        EXPECT_EQ (words (shown), words (given));
    }
}

// The benchmark program keeps Google Benchmark's own options and --help, and
// answers the version and a wrong argument as the others do.
TEST (ProgramCommandLine, TheBenchmarkProgramAnswersVersionAndAWrongArgument)
{
    const auto version = run ({ "-u", "DISPLAY" }, { LUMIVALE_BENCH_BINARY, "--version" });
    EXPECT_EQ (version.status, 0u);
    EXPECT_EQ (version.out, juce::String ("lumivale-bench ") + JUCE_APPLICATION_VERSION_STRING + "\n");
    EXPECT_EQ (version.err, "");

    const auto wrong = run ({ "-u", "DISPLAY" }, { LUMIVALE_BENCH_BINARY, "--no-such-option" });
    EXPECT_EQ (wrong.status, 2u);
    EXPECT_EQ (wrong.out, "");
    EXPECT_EQ (countLines (wrong.err), 1) << wrong.err;
}

// The render tool without a pack it can read says so in one line of its own
// and draws nothing.
TEST (ProgramCommandLine, TheRenderToolSaysInOneLineThatItsPackCannotBeRead)
{
    const auto folder = lumivale::test::privateFolder ("render-without-pack");
    const auto render = juce::File (LUMIVALE_APP_BINARY).getSiblingFile ("lumivale-render").getFullPathName();
    const auto output = folder.getChildFile ("drawn.png");

    const struct { juce::File pack; const char* problem; } cases[] = {
        { folder.getChildFile ("missing.bin"), "is missing." },
        { folder, "cannot be read (a directory)." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.problem);
        const auto result = run ({ "-u", "DISPLAY", "LUMIVALE_RESOURCE_PACK=" + c.pack.getFullPathName() },
                                 { render, folder.getChildFile ("photo.png").getFullPathName(), output.getFullPathName() });
        EXPECT_EQ (result.status, 1u);
        EXPECT_EQ (result.err, "lumivale-render: The resource pack " + c.pack.getFullPathName() + " " + c.problem + "\n");
        EXPECT_FALSE (output.exists());
    }
}

// A window program that cannot open its window says why in one line and
// ends with 1, within a few seconds: no display named, one that does not
// answer, one that refuses us, one without the screen named, one that takes
// the connection and never answers.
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

    const lumivale::test::OwnXvfb server ({ "-auth", cookie.getFullPathName() });
    ASSERT_TRUE (server.getDisplay().isNotEmpty()) << "Xvfb did not start";
    const auto ownDisplay = server.getDisplay();

    // The cookie names display 0: a client finds it for the server's number too.
    juce::ChildProcess nameCookie;
    ASSERT_TRUE (nameCookie.start (juce::StringArray { "sh", "-c", "xauth -q -f \"$0\" add \"$1\" . 0123456789abcdef0123456789abcdef",
                                                       cookie.getFullPathName(), ownDisplay }));
    nameCookie.waitForProcessToFinish (10000);

    const lumivale::test::SilentDisplay silent (lumivale::test::SilentDisplay::Kind::unixSocket);
    ASSERT_TRUE (silent.getName().isNotEmpty());

    const struct { juce::StringArray environment; juce::String problem; } displays[] = {
        { { "-u", "DISPLAY" }, "no display to open the window on (DISPLAY is not set)" },
        { { "DISPLAY=:99999" }, "cannot open the display :99999 (it does not answer, or refuses this user)" },
        { { "DISPLAY=" + ownDisplay, "XAUTHORITY=" + emptyAuthority.getFullPathName() },
          "cannot open the display " + ownDisplay + " (it does not answer, or refuses this user)" },
        { { "DISPLAY=" + ownDisplay + ".7", "XAUTHORITY=" + cookie.getFullPathName() },
          "cannot open the display " + ownDisplay + ".7 (it has no screen 7)" },
        { { "DISPLAY=" + silent.getName() }, "cannot open the display " + silent.getName() + " (no answer within 5 s)" },
        // A right-to-left override would show the rest of the line reversed.
        { { juce::String::fromUTF8 ("DISPLAY=\xe2\x80\xae" "evil:0") },
          "cannot open the display \\xe2\\x80\\xae" "evil:0 (it does not answer, or refuses this user)" },
    };

    // The installer allows one instance a machine: another copy of the suite's
    // installer would take this one's run over, which then ends at once with 0.
    const lumivale::test::MachineWideTurn installerTurn ("installer");

    for (const auto& program : juce::StringArray ({ LUMIVALE_APP_BINARY, LUMIVALE_WIDGETS_BINARY, LUMIVALE_INSTALLER_BINARY }))
    {
        for (const auto& display : displays)
        {
            const auto name = juce::File (program).getFileName();
            SCOPED_TRACE ((name + " " + display.environment.joinIntoString (" ")).toStdString());

            auto environment = display.environment;
            environment.add ("XDG_RUNTIME_DIR=" + runtime.getFullPathName());
            // A program that hangs is ended, and fails here, rather than holding the test.
            const auto result = run (environment, { "timeout", "-s", "KILL", "60", program });
            EXPECT_EQ (result.status, 1u);
            EXPECT_EQ (result.err, name + ": " + display.problem + "\n");

            // A start that never had a window leaves nothing behind.
            for (const auto* left : { "lumivale.sock", "lumivale.lock" })
                EXPECT_FALSE (runtime.getChildFile (left).exists()) << left;
        }
    }
}

// A display that answers the check and then fails the program's own
// connection (closes it, never answers it, breaks it while the program sets it
// up, or breaks it after 1.5 s) is said in one line as well, and the program
// ends with 1 within a few seconds.
TEST (ProgramCommandLine, WindowProgramsWhoseDisplayFailsAfterTheCheckSaySoAndEnd)
{
    using Later = lumivale::test::OnceAnsweringDisplay::Later;
    const auto runtime = lumivale::test::privateFolder ("failing-display-runtime");
    const lumivale::test::OwnXvfb server;
    ASSERT_TRUE (server.getDisplay().isNotEmpty()) << "Xvfb did not start";
    const int realNumber = server.getDisplay().substring (1).getIntValue();

    const struct { Later later; const char* how; const char* problem; } displays[] = {
        { Later::closed, "closed", "cannot open the display %s (it does not answer, or refuses this user)" },
        { Later::stalled, "never answered", "cannot open the display %s (no answer within 5 s)" },
        { Later::brokenAfterAWhile, "broken after 1.5 s", "lost the display %s (its connection broke)" },
        { Later::brokenOnceLetIn, "broken once let in", "lost the display %s (its connection broke)" },
    };

    // The installer allows one instance a machine: another copy of the suite's
    // installer would take this one's run over, which then ends at once with 0.
    const lumivale::test::MachineWideTurn installerTurn ("installer");

    for (const auto& program : juce::StringArray ({ LUMIVALE_APP_BINARY, LUMIVALE_WIDGETS_BINARY, LUMIVALE_INSTALLER_BINARY }))
    {
        for (const auto& display : displays)
        {
            lumivale::test::OnceAnsweringDisplay failing (realNumber, display.later);
            ASSERT_TRUE (failing.getName().isNotEmpty());
            const auto name = juce::File (program).getFileName();
            SCOPED_TRACE ((name + ", its connection " + display.how + ": " + juce::String (display.problem)).toStdString());

            // A program that hangs is ended, and fails here, rather than holding the test.
            const auto result = run ({ "DISPLAY=" + failing.getName(), "XDG_RUNTIME_DIR=" + runtime.getFullPathName() },
                                     { "timeout", "-s", "KILL", "60", program });
            EXPECT_EQ (result.status, 1u);
            EXPECT_EQ (result.err, name + ": " + juce::String (display.problem).replace ("%s", failing.getName()) + "\n");
            // However sudden its end, no later launch finds a socket of a
            // program that is gone, and the lock's file goes as at a clean quit.
            for (const auto* left : { "lumivale.sock", "lumivale.lock" })
                EXPECT_FALSE (runtime.getChildFile (left).exists()) << left;
        }
    }
}

// The factory styles are made at build time: two builds of the same sources
// must ship the same presets and thumbnails.
TEST (ProgramCommandLine, TheStyleGeneratorWritesTheSameFilesEveryRun)
{
    juce::String generator;

    for (const auto& program : programs())
        if (juce::File (program).getFileName() == "lumivale-presetgen")
            generator = program;

    ASSERT_TRUE (generator.isNotEmpty());

    // The pastel folder holds torn-edge styles, whose edge strokes drew from
    // an unseeded generator.
    const auto folder = lumivale::test::scratchFolder().getNonexistentChildFile ("styles", "");
    const juce::File runs[] = { folder.getChildFile ("first"), folder.getChildFile ("second") };

    for (const auto& output : runs)
    {
        const auto result = run ({ "-u", "DISPLAY" }, { generator, output.getFullPathName(), "6" });
        ASSERT_EQ (result.status, 0u) << result.err;
    }

    const auto files = runs[0].findChildFiles (juce::File::findFiles, true);
    ASSERT_GT (files.size(), 10);

    for (const auto& file : files)
    {
        juce::MemoryBlock first, second;
        ASSERT_TRUE (file.loadFileAsData (first));
        ASSERT_TRUE (runs[1].getChildFile (file.getRelativePathFrom (runs[0])).loadFileAsData (second)) << file.getFileName();
        EXPECT_TRUE (first == second) << file.getFileName();
    }

    folder.deleteRecursively();
}
