/*
 * Checks which addresses and programs may be launched, and what the caller learns of the outcome.
 * The address tests pass a callback in place of the real launch, so the argument list can be
 * compared without opening a browser. One test instead lets the launch go through to a script
 * found first on PATH, which proves how the address reaches another process. The last two tests
 * start real programs and tell apart a failed start and a bad ending.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "platform/SxURLOpener.h"
#include <cstdlib>
#include <future>

TEST (URLOpener, OpensOnlyWebAddresses)
{
    struct Case { const char* address; bool opens; };
    const Case cases[] = {
        { "https://www.korvane.com/products.html", true },
        { "http://example.com/a?b=1&c=2;d=$(id)", true },     // one argument: no shell reads it
        { "HTTPS://Example.com:8080/x#y", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "mailto:someone@example.com", false },              // mail addresses are built, not taken
        { "https://", false },
        { "https://-oProxyCommand=x/", false },
        { "https://exa mple.com/", false },
        { "https://example.com/\nsecond", false },
        { "--help", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        // Made afresh for each case, so a list kept from an accepted address cannot pass for a
        // launch of a refused one.
        juce::StringArray launched;
        const bool opened = SxURLOpener::openURL (c.address, [&] (const juce::StringArray& a) { launched = a; return true; });
        EXPECT_EQ (opened, c.opens) << c.address;

        if (c.opens)
            EXPECT_EQ (launched, juce::StringArray ({ "xdg-open", c.address }));
        else
            EXPECT_TRUE (launched.isEmpty()) << c.address;
    }
}

TEST (URLOpener, BuildsMailAddresses)
{
    juce::StringArray launched;
    const auto record = [&] (const juce::StringArray& a) { launched = a; return true; };

    EXPECT_TRUE (SxURLOpener::openMail ("support@korvane.com", "Request For Service : Lumivale & more", record));
    // Index 1 follows the program name, and reads as an empty string if nothing was launched. The
    // subject's & must arrive as %26, since a bare one would begin another mail field.
    EXPECT_EQ (launched[1], "mailto:support@korvane.com?subject=Request%20For%20Service%20%3A%20Lumivale%20%26%20more");

    launched.clear();
    // The ? in this recipient would end the address and add a cc field of its own.
    EXPECT_FALSE (SxURLOpener::openMail ("a@b.com?cc=x@y.com", "s", record));
    EXPECT_FALSE (SxURLOpener::openMail ("-x@b.com", "s", record));
    EXPECT_TRUE (launched.isEmpty());
}

TEST (URLOpener, StartsTheOpenerWithTheAddressAsOneArgument)
{
    // A stand-in xdg-open on PATH writes down what it was given.
    const auto bin = lumivale::test::scratchFolder().getChildFile ("fake-bin");
    bin.createDirectory();
    const auto record = bin.getChildFile ("arguments.txt");
    const auto opener = bin.getChildFile ("xdg-open");
    // The note is written under another name and then moved, so once it exists it is whole, which
    // is all the wait below looks for. Each argument gets a line, so a split address would show as
    // several.
    opener.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.getFullPathName() + ".part'\n"
                            "mv '" + record.getFullPathName() + ".part' '" + record.getFullPathName() + "'\n",
                            false, false, "\n");
    opener.setExecutePermission (true);

    const juce::String oldPath (std::getenv ("PATH"));
    // The folder goes in front and the old PATH stays behind it, because the script still needs
    // mv.
    setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    const juce::String address ("https://example.com/a b'c\"?x=$(touch%20pwned);`id`");
    const juce::String accepted ("https://example.com/a?x=$(touch%20pwned);`id`&y=|z");
    EXPECT_FALSE (SxURLOpener::openURL (address));
    EXPECT_TRUE (SxURLOpener::openURL (accepted));
    setenv ("PATH", oldPath.toRawUTF8(), 1);

    // The opener runs detached; wait for its note (bounded).
    for (int i = 0; i < 500 && ! record.existsAsFile(); ++i)
        juce::Thread::sleep (10);

    // One line with $( ), backticks and | unchanged shows that no shell read the address. If the
    // note never came, the wait ends after 500 x 10 ms and the empty text fails here.
    EXPECT_EQ (record.loadFileAsString(), accepted + "\n");
}

TEST (URLOpener, ReportsAProgramThatCannotStart)
{
    const auto missing = lumivale::test::scratchFolder().getChildFile ("no-such-folder/viewer").getFullPathName();
    const auto notExecutable = lumivale::test::scratchFolder().getChildFile ("plain-file.txt");
    notExecutable.replaceWithText ("not a program");

    struct Case { juce::StringArray arguments; bool started; };
    const Case cases[] = {
        { { "true" }, true },
        { { "/bin/sh", "-c", "exit 3" }, true },     // it started; how it ends is its own affair
        { { missing, "picture.png" }, false },
        { { "lumivale-no-such-command-on-path" }, false },
        { { notExecutable.getFullPathName() }, false },
        { {}, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SxURLOpener::launchDetached (c.arguments), c.started) << c.arguments.joinIntoString (" ");
}

TEST (URLOpener, AWatchedLaunchTellsHowTheProgramEnded)
{
    struct Case { juce::StringArray arguments; bool starts; bool succeeded; };
    const Case cases[] = {
        { { "true" }, true, true },
        { { "false" }, true, false },                       // as xdg-open ends when no program takes the address
        { { "sh", "-c", "exit 3" }, true, false },
        { { "/no/such/program" }, false, false },
    };

    for (const auto& c : cases)
    {
        std::promise<bool> ended;
        auto result = ended.get_future();
        const bool started = SxURLOpener::launchWatched (c.arguments, [&ended] (bool succeeded) { ended.set_value (succeeded); });
        EXPECT_EQ (started, c.starts) << c.arguments[0];

        if (started)
        {
            // Checked before get(), which would block without limit if the callback never came.
            ASSERT_EQ (result.wait_for (std::chrono::seconds (20)), std::future_status::ready) << c.arguments[0];
            EXPECT_EQ (result.get(), c.succeeded) << c.arguments.joinIntoString (" ");
        }
    }
}
