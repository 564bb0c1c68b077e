/*
 * Checks how a launch command line and the parent process's identity become a host mode, a host
 * name and the command line that is left over, and how a version string and the settings file's
 * place are worked out. Both tests call plain functions and need no product.
 */
#include <gtest/gtest.h>
#include "maincomponent/HostDetection.h"
#include "maincomponent/UserSettings.h"

TEST (HostDetection, ReadsTheCommandLineAndTheParent)
{
    // rest is the command line expected once the host's word has been taken off. Mode 0 can still
    // come with a host text, as the PHOTOS case shows.
    struct Case { const char* commandLine; const char* parent; int mode; const char* host; const char* rest; };
    const Case cases[] = {
        { "", "", 0, "", "" },
        { "/photos/a.jpg", "/usr/bin/bash bash", 0, "", "/photos/a.jpg" },
        { "Photoshop /tmp/x.psd", "", 2, "Photoshop", " /tmp/x.psd" },
        // Only leading letters of the word go: "/tmp" starts with none of them.
        { "/tmp/Photoshop Exchange/file", "", 2, "Photoshop", "/tmp/Photoshop Exchange/file" },
        // The letters are taken in any order, however many.
        { "pothosh/x", "", 0, "", "pothosh/x" },
        { "shopPhotoshop x", "", 2, "Photoshop", " x" },
        { "PHOTOS /x", "", 0, "PHOTOS", " /x" },
        { "", "/opt/Adobe/COM.ADOBE.LIGHTROOM6 lightroom", 4, "lightroom", "" },
        { "/a.jpg", "/opt/com.adobe.Lightroom/bin lr", 4, "lightroom", "/a.jpg" },
    };

    for (const auto& c : cases)
    {
        const auto result = detectHost (c.commandLine, c.parent);
        EXPECT_EQ (result.hostMode, c.mode) << c.commandLine << " / " << c.parent;
        EXPECT_EQ (result.hostText, juce::String (c.host)) << c.commandLine;
        EXPECT_EQ (result.commandLine, juce::String (c.rest)) << c.commandLine;
    }
}

TEST (UserSettings, VersionCodeAndFile)
{
    // Each part fills its own byte: 1.1.1 is 65536 + 256 + 1 = 65793, and 2.0 is 2 * 65536 =
    // 131072.
    EXPECT_EQ (getVersionCode ("1.1.1"), 65793);
    EXPECT_EQ (getVersionCode ("2.0"), 131072);

    const auto file = getUserSettingsOptions ("Lumivale").getDefaultFile();
    EXPECT_EQ (file.getFileName(), "Lumivale.plist");
    EXPECT_EQ (file.getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Lumivale"));
}
