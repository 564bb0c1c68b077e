/*
 * Checks how a process is identified, first on the running system for the parent and this program
 * itself, then in a made-up process folder where the expected text is known exactly.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "platform/SxParentProcess.h"
#include <unistd.h>

TEST (ParentProcess, NamesTheProcessThatStartedUs)
{
    const auto identity = SxParentProcess::getParentIdentity();
    EXPECT_TRUE (identity.isNotEmpty());

    // Our own entry, read the same way, names this test program.
    EXPECT_TRUE (SxParentProcess::getIdentityOf ((int) getpid()).contains ("platform_tests"));
}

TEST (ParentProcess, ReadsAProcessFolderAndCopesWithAMissingOne)
{
    const auto proc = lumivale::test::scratchFolder().getChildFile ("proc");
    const auto entry = proc.getChildFile ("4242");
    entry.createDirectory();
    entry.getChildFile ("comm").replaceWithText ("Lightroom\n");
    const auto target = lumivale::test::scratchFolder().getChildFile ("com.adobe.Lightroom6");
    target.replaceWithText ("x");
    // The path half of the identity comes from where exe points and the name half from comm,
    // without its newline; true replaces a link left by an earlier run.
    target.createSymbolicLink (entry.getChildFile ("exe"), true);

    const auto identity = SxParentProcess::getIdentityOf (4242, proc);
    EXPECT_EQ (identity, target.getFullPathName() + " Lightroom");
    EXPECT_TRUE (SxParentProcess::getIdentityOf (4243, proc).isEmpty());
    EXPECT_TRUE (SxParentProcess::getIdentityOf (0, proc).isEmpty());
}
