/*
 * Checks which folders the program picks for its settings, cache and runtime socket, and what it
 * does when a candidate cannot be used. The tests change environment variables, ask
 * SxProductFolders for a folder and compare paths; two of them then let a pair of SxSingleInstance
 * objects meet in one process, to show that the chosen folder carries a hand-over. The environment
 * and the temporary folder override belong to the whole process, so ScopedVariable puts variables
 * back when its scope ends, and tests that set the override clear it as their last step.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "platform/SxProductFolders.h"
#include "platform/SxSingleInstance.h"
#include "platform/SxUserDefaults.h"
#include <functional>
#include <cstdlib>
#include <sys/stat.h>

namespace
{
    // Sets or removes one environment variable for the length of a scope. Objects on the same
    // variable may follow one another or nest, because each puts back what it found.
    struct ScopedVariable
    {
        ScopedVariable (const char* n, const juce::String& value) : name (n)
        {
            // The old text is copied before the variable changes, since the pointer from getenv
            // may not survive a later setenv.
            if (const char* old = std::getenv (n))
                previous = old, hadValue = true;

            // An empty value removes the variable instead of setting it to an empty text, so the
            // "" in the tests below means "not set".
            if (value.isEmpty())
                unsetenv (n);
            else
                setenv (n, value.toRawUTF8(), 1);
        }

        ~ScopedVariable()
        {
            if (hadValue)
                setenv (name, previous.toRawUTF8(), 1);
            else
                unsetenv (name);
        }

        // Only the pointer is kept, so the name must outlive this object; the callers here pass
        // string literals.
        const char* name;
        juce::String previous;
        // Tells a variable that was set but empty from one that was not set, as previous is empty
        // in both cases.
        bool hadValue = false;
    };
}

TEST (ProductFolders, UserFoldersFollowTheirVariables)
{
    // The fallbacks expected below lie in this folder, so the test relies on the environment
    // having made it the user's home.
    const auto home = lumivale::test::scratchFolder();
    const struct { const char* variable; juce::File (*folder)(); const char* inHome; } cases[] = {
        { "XDG_CONFIG_HOME", SxProductFolders::getUserConfigFolder, ".config" },
        { "XDG_CACHE_HOME", SxProductFolders::getUserCacheFolder, ".cache" },
    };

    for (const auto& c : cases)
    {
        {
            ScopedVariable set (c.variable, home.getChildFile ("elsewhere").getFullPathName());
            EXPECT_EQ (c.folder(), home.getChildFile ("elsewhere")) << c.variable;
        }

        // A relative value is not a folder by the XDG rules, nor is none: the home's own is used.
        for (const char* value : { "relative/folder", "" })
        {
            ScopedVariable set (c.variable, value);
            EXPECT_EQ (c.folder(), home.getChildFile (c.inHome)) << c.variable << "=" << value;
        }
    }

    ScopedVariable config ("XDG_CONFIG_HOME", home.getChildFile ("elsewhere").getFullPathName());
    EXPECT_EQ (SxProductFolders::getProductFolder(), home.getChildFile ("elsewhere/Lumivale"));
    EXPECT_EQ (SxUserDefaults::getFile().getParentDirectory(), home.getChildFile ("elsewhere/Lumivale"));
}

TEST (ProductFolders, RuntimeFolderIsPrivate)
{
    const auto home = lumivale::test::scratchFolder();
    const auto open = home.getChildFile ("open-runtime");
    open.createDirectory();
    // The mode is set explicitly because the one a new folder gets depends on the umask.
    chmod (open.getFullPathName().toRawUTF8(), 0755);

    const auto closed = home.getChildFile ("private-runtime");
    closed.createDirectory();
    chmod (closed.getFullPathName().toRawUTF8(), 0700);

    {
        ScopedVariable runtime ("XDG_RUNTIME_DIR", closed.getFullPathName());
        EXPECT_EQ (SxProductFolders::getRuntimeFolder(), closed);
    }

    // A runtime folder others may enter is passed over for a private one of
    // ours in the temporary folder: the home's, so that nothing outlives the test.
    const auto temporary = lumivale::test::privateFolder ("private-runtime-tmp");
    SxProductFolders::setTemporaryFolderForTests (temporary);
    ScopedVariable runtime ("XDG_RUNTIME_DIR", open.getFullPathName());
    const auto chosen = SxProductFolders::getRuntimeFolder();
    // The name ends in the effective user id: user 1000 gets lumivale-1000.
    EXPECT_EQ (chosen, temporary.getChildFile ("lumivale-" + juce::String ((int) geteuid())));
    EXPECT_TRUE (SxProductFolders::isPrivateFolder (chosen));
    EXPECT_FALSE (SxProductFolders::isPrivateFolder (open));
    SxProductFolders::setTemporaryFolderForTests ({});
}

// A runtime folder whose path leaves no room in a socket's address for the
// socket is passed over like one others may enter: two launches there still
// find each other instead of each running alone.
TEST (ProductFolders, ARuntimeFolderTooLongForTheSocketIsPassedOver)
{
    const auto base = lumivale::test::privateFolder ("long-runtime");
    // The path comes to 121 characters whatever the length of base: with a base of 40, that is 40
    // + 1 separator + 80 letters.
    const auto longFolder = base.getChildFile (juce::String::repeatedString ("r", 120 - base.getFullPathName().length()));
    ASSERT_TRUE (longFolder.createDirectory());
    chmod (longFolder.getFullPathName().toRawUTF8(), 0700);
    const auto temporary = base.getChildFile ("tmp");
    ASSERT_TRUE (temporary.createDirectory());
    SxProductFolders::setTemporaryFolderForTests (temporary);

    for (const int extra : { 0, 10 })
    {
        // The subtractions leave a folder path of 93 - extra characters. With extra 0, 93 + 1
        // separator + 13 for the socket's name is exactly 107, the most that fits beside the
        // closing zero in the 108 bytes Linux gives a socket path; with extra 10 there is room to
        // spare.
        const auto fitting = base.getChildFile (juce::String::repeatedString ("f", 107 - 1 - 13 - extra - base.getFullPathName().length() - 1));
        ASSERT_TRUE (fitting.createDirectory());
        chmod (fitting.getFullPathName().toRawUTF8(), 0700);
        ScopedVariable runtime ("XDG_RUNTIME_DIR", fitting.getFullPathName());
        EXPECT_EQ (SxProductFolders::getRuntimeFolder (nullptr, 13), fitting) << "a path of 107 bytes fits";
        fitting.deleteRecursively();
    }

    ScopedVariable runtime ("XDG_RUNTIME_DIR", longFolder.getFullPathName());
    // 121 + 1 + 13 is 135, well over 107, so the private folder is refused for its length alone.
    EXPECT_EQ (SxProductFolders::getRuntimeFolder (nullptr, 13), temporary.getChildFile ("lumivale-" + juce::String ((int) geteuid())));

    SxSingleInstance first;
    EXPECT_EQ (first.claim ({}), SxSingleInstance::Role::primary) << first.getHandOverProblem();
    EXPECT_FALSE (first.getSocketFile().isAChildOf (longFolder));
    first.startReceiving ([] (const juce::String&) {});
    SxSingleInstance second;
    EXPECT_EQ (second.claim ("/photos/a.jpg"), SxSingleInstance::Role::handedOver) << second.getHandOverProblem();

    SxProductFolders::setTemporaryFolderForTests ({});
}

TEST (UserDefaults, AChangeIsOnDiskWithoutAnExplicitSave)
{
    // Nothing is left to a save at exit, which would run after JUCE's statics are gone.
    SxUserDefaults::setString ("LastDirectory", "/some/folder");
    EXPECT_TRUE (SxUserDefaults::getFile().existsAsFile());
    // Drops the values held in memory, so that the next read has to come from the file.
    SxUserDefaults::reloadForTests();
    EXPECT_EQ (SxUserDefaults::getString ("LastDirectory", {}), "/some/folder");
}

// The shared fallback in the temporary folder is used only when it is ours
// and private; otherwise a private folder in the user's cache folder holds
// the socket, and a launch there still reaches the first.
TEST (ProductFolders, ARuntimeFolderSomeoneElseMadeIsPassedOver)
{
    // Giving a folder away with lchown takes root, so the whole table is skipped for an ordinary
    // user, including the cases that need no other owner.
    if (geteuid() != 0)
        GTEST_SKIP() << "making folders of another user needs root";

    // prepare puts something at the two candidate paths before the choice is made. The flags name
    // the folder that must win; with both false there must be no folder at all.
    struct Case
    {
        const char* what;
        std::function<void (const juce::File& shared, const juce::File& cache)> prepare;
        bool sharedUsed, cacheUsed;
    };

    const auto nobodys = [] (const juce::File& folder)
    {
        // A failed ASSERT leaves just this lambda, not the test. The mode is private on purpose,
        // so that the owner is the one thing wrong with the folder.
        ASSERT_TRUE (folder.createDirectory());
        chmod (folder.getFullPathName().toRawUTF8(), 0700);
        ASSERT_EQ (lchown (folder.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    };

    const Case cases[] = {
        { "nothing made yet", [] (auto&, auto&) {}, true, false },
        { "made by another user", [&] (auto& shared, auto&) { nobodys (shared); }, false, true },
        { "a link to a private folder of ours",
          [] (auto& shared, auto&) { ASSERT_TRUE (lumivale::test::privateFolder ("ours-linked").createSymbolicLink (shared, true)); },
          false, true },
        { "ours, but open to others",
          [] (auto& shared, auto&) { ASSERT_TRUE (shared.createDirectory()); chmod (shared.getFullPathName().toRawUTF8(), 0755); },
          false, true },
        { "a file", [] (auto& shared, auto&) { ASSERT_TRUE (shared.replaceWithText ("x")); }, false, true },
        { "both made by another user", [&] (auto& shared, auto& cache) { nobodys (shared); nobodys (cache); }, false, false },
    };

    ScopedVariable noRuntime ("XDG_RUNTIME_DIR", {});
    int index = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A base of its own for each case keeps what one case leaves behind, such as a folder of
        // another user, out of the next.
        const auto base = lumivale::test::scratchFolder().getChildFile ("runtime-case-" + juce::String (index++));
        const auto temporary = base.getChildFile ("tmp");
        ASSERT_TRUE (temporary.createDirectory());
        ScopedVariable cacheHome ("XDG_CACHE_HOME", base.getChildFile ("cache").getFullPathName());
        SxProductFolders::setTemporaryFolderForTests (temporary);

        const auto shared = temporary.getChildFile ("lumivale-" + juce::String ((int) geteuid()));
        const auto cacheFolders = base.getChildFile ("cache/Lumivale");
        // Just the parent is made here; whether the runtime folder inside it exists is up to
        // prepare.
        ASSERT_TRUE (cacheFolders.createDirectory());
        const auto cache = cacheFolders.getChildFile ("runtime-" + juce::SystemStats::getComputerName());
        c.prepare (shared, cache);

        juce::String problem;
        const auto chosen = SxProductFolders::getRuntimeFolder (&problem);
        EXPECT_EQ (chosen == shared, c.sharedUsed) << chosen.getFullPathName();
        EXPECT_EQ (chosen.isAChildOf (cacheFolders), c.cacheUsed) << chosen.getFullPathName();

        // A default File means that no candidate would do, and the message must then name the
        // shared folder that was refused.
        if (chosen != juce::File())
            EXPECT_TRUE (SxProductFolders::isPrivateFolder (chosen));
        else
            EXPECT_TRUE (problem.contains (shared.getFullPathName())) << problem;

        // The default socket follows the choice; with none, the launch says so.
        SxSingleInstance first;
        SxSingleInstance second;
        const bool single = chosen != juce::File();
        EXPECT_EQ (first.claim ({}), single ? SxSingleInstance::Role::primary : SxSingleInstance::Role::unavailable);
        EXPECT_EQ (first.getHandOverProblem().isEmpty(), single) << first.getHandOverProblem();
        first.startReceiving ([] (const juce::String&) {});
        EXPECT_EQ (second.claim ("/photos/a.jpg"), single ? SxSingleInstance::Role::handedOver : SxSingleInstance::Role::unavailable);
    }

    SxProductFolders::setTemporaryFolderForTests ({});
}
