#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "platform/SxProductFolders.h"
#include "platform/SxUserDefaults.h"
#include <cstdlib>
#include <sys/stat.h>

namespace
{
    struct ScopedVariable
    {
        ScopedVariable (const char* n, const juce::String& value) : name (n)
        {
            if (const char* old = std::getenv (n))
                previous = old, hadValue = true;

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

        const char* name;
        juce::String previous;
        bool hadValue = false;
    };
}

TEST (ProductFolders, UserFoldersFollowTheirVariables)
{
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
    chmod (open.getFullPathName().toRawUTF8(), 0755);

    const auto closed = home.getChildFile ("private-runtime");
    closed.createDirectory();
    chmod (closed.getFullPathName().toRawUTF8(), 0700);

    {
        ScopedVariable runtime ("XDG_RUNTIME_DIR", closed.getFullPathName());
        EXPECT_EQ (SxProductFolders::getRuntimeFolder(), closed);
    }

    // A runtime folder others may enter is passed over for a private one of ours.
    ScopedVariable runtime ("XDG_RUNTIME_DIR", open.getFullPathName());
    const auto chosen = SxProductFolders::getRuntimeFolder();
    EXPECT_NE (chosen, open);
    EXPECT_TRUE (SxProductFolders::isPrivateFolder (chosen));
    EXPECT_FALSE (SxProductFolders::isPrivateFolder (open));
}

TEST (UserDefaults, AChangeIsOnDiskWithoutAnExplicitSave)
{
    // Nothing is left to a save at exit, which would run after JUCE's statics are gone.
    SxUserDefaults::setString ("LastDirectory", "/some/folder");
    EXPECT_TRUE (SxUserDefaults::getFile().existsAsFile());
    SxUserDefaults::reloadForTests();
    EXPECT_EQ (SxUserDefaults::getString ("LastDirectory", {}), "/some/folder");
}
