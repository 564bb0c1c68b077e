/*
 * Checks the preset folder against real files: one test fills it and tries to clear it, the other
 * lists its categories and presets and stores the last category number. Both work in the folder
 * that PresetFolders itself returns and empty it first, so neither rests on what the other left
 * there. In the clearing test the refused calls come before the permitted one, while there are
 * still files that a wrong deletion would take.
 */
#include "TestEnvironment.h"
#include "platform/SxUserDefaults.h"
#include "presets/PresetFolders.h"
#include <gtest/gtest.h>

TEST (PresetFolders, ClearOldPresetsClearsOnlyTheProductsPresetsFolder)
{
    const auto presets = PresetFolders::getEffectPresetsFolder();
    // Leftovers of an earlier run would upset the checks. The create() calls below make the
    // missing parent folders again.
    presets.deleteRecursively();
    ASSERT_TRUE (presets.getChildFile ("Chalk/Chalk 01.pre").create().wasOk());
    ASSERT_TRUE (presets.getChildFile ("Chalk/.keep").create().wasOk());
    ASSERT_TRUE (presets.getChildFile ("Empty").createDirectory().wasOk());
    ASSERT_TRUE (presets.getChildFile (".hidden/file").create().wasOk());

    // Something a link inside the folder points at is never touched.
    const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Pictures/keep.jpg");
    ASSERT_TRUE (outside.create().wasOk());
    // The link lies at presets/Linked and points at the whole Pictures folder, so a deletion that
    // followed it would take keep.jpg.
    ASSERT_TRUE (outside.getParentDirectory().createSymbolicLink (presets.getChildFile ("Linked"), true));

    const auto settings = PresetFolders::getProductFolder().getChildFile ("settings.xml");
    ASSERT_TRUE (settings.create().wasOk());

    // A folder above, beside or inside the right one must be refused just like a File with no
    // path.
    const juce::File refused[]
    {
        juce::File::getSpecialLocation (juce::File::userHomeDirectory),
        PresetFolders::getProductFolder(),
        presets.getChildFile ("Chalk"),
        juce::File ("/tmp"),
        juce::File(),
    };

    for (const auto& folder : refused)
        EXPECT_FALSE (PresetFolders::clearOldPresets (folder)) << folder.getFullPathName();

    // Returning false is not enough: the refused calls must also have deleted nothing.
    EXPECT_TRUE (presets.getChildFile ("Chalk/Chalk 01.pre").existsAsFile());

    EXPECT_TRUE (PresetFolders::clearOldPresets (presets));
    EXPECT_FALSE (presets.getChildFile ("Chalk/Chalk 01.pre").exists());
    // The hidden .keep stays and so holds its folder Chalk in place, while Empty has nothing to
    // hold it and goes.
    EXPECT_TRUE (presets.getChildFile ("Chalk/.keep").exists());
    EXPECT_FALSE (presets.getChildFile ("Empty").exists());
    // exists() follows links, so false could also mean that the target is gone; the check of
    // keep.jpg below rules that out.
    EXPECT_FALSE (presets.getChildFile ("Linked").exists());
    EXPECT_TRUE (presets.getChildFile (".hidden/file").exists());
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_TRUE (settings.existsAsFile());
}

TEST (PresetFolders, CategoryFoldersAndTheLastCategory)
{
    const auto presets = PresetFolders::getEffectPresetsFolder();
    presets.deleteRecursively();
    // Made in the reverse of the expected order, so the results below must have been sorted. A.jpg
    // and .trash are there to be left out of the lists.
    ASSERT_TRUE (presets.getChildFile ("pencil/b.pre").create().wasOk());
    ASSERT_TRUE (presets.getChildFile ("pencil/A.prel").create().wasOk());
    ASSERT_TRUE (presets.getChildFile ("pencil/A.jpg").create().wasOk());
    ASSERT_TRUE (presets.getChildFile ("Chalk").createDirectory().wasOk());
    ASSERT_TRUE (presets.getChildFile (".trash").createDirectory().wasOk());

    const auto folders = PresetFolders::findCategoryFolders();
    ASSERT_EQ (folders.size(), 2);
    EXPECT_EQ (folders[0].getFileName(), "Chalk");
    EXPECT_EQ (folders[1].getFileName(), "pencil");

    const auto files = PresetFolders::findPresetFiles (folders[1]);
    ASSERT_EQ (files.size(), 2);
    EXPECT_EQ (files[0].getFileName(), "A.prel");
    EXPECT_EQ (files[1].getFileName(), "b.pre");

    // A name that would climb out of the presets folder gives an empty File instead of a path.
    EXPECT_EQ (PresetFolders::getCategoryFolder ("../x"), juce::File());
    EXPECT_EQ (PresetFolders::getCategoryFolder ("Chalk"), presets.getChildFile ("Chalk"));

    PresetFolders::setLastCategory (3);
    EXPECT_EQ (PresetFolders::getLastCategory(), 3);
    // A negative number reads back as 0, not as the 3 stored before it.
    PresetFolders::setLastCategory (-4);
    EXPECT_EQ (PresetFolders::getLastCategory(), 0);

    // Saved now: the settings file must not be left to write itself during exit.
    EXPECT_TRUE (SxUserDefaults::synchronize());
}
