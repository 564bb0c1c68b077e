#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "WindowTestSupport.h"
#include "platform/SxDesktopEntry.h"
#include "presets/FactoryPresets.h"
#include <juce_graphics/juce_graphics.h>
#include <sys/stat.h>

// `cmake --install` lays out a tree that works from where it lies: the
// programs, their data, the icons and the desktop files, as a Linux desktop
// program is installed.
namespace
{
    struct Run
    {
        juce::String output;
        juce::uint32 status = 9999;
    };

    Run run (const juce::StringArray& command, int timeoutMs = 120000)
    {
        Run result;
        juce::ChildProcess process;

        if (process.start (command))
        {
            result.output = process.readAllProcessOutput();
            process.waitForProcessToFinish (timeoutMs);
            result.status = process.getExitCode();
        }

        return result;
    }

    Run install (const juce::File& prefix, const juce::String& destDir = {})
    {
        juce::StringArray command { "env" };

        if (destDir.isNotEmpty())
            command.add ("DESTDIR=" + destDir);

        command.addArray ({ LUMIVALE_CMAKE_COMMAND, "--install", LUMIVALE_BUILD_DIR, "--prefix", prefix.getFullPathName() });
        return run (command);
    }

    juce::File writePhoto (const juce::File& file)
    {
        juce::Image image (juce::Image::RGB, 96, 64, false);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                image.setPixelAt (x, y, juce::Colour ((uint8_t) (x * 2), (uint8_t) (y * 3), 120));

        juce::FileOutputStream out (file);
        out.setPosition (0);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }

    bool isExecutable (const juce::File& file)
    {
        struct stat info {};
        return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode) && (info.st_mode & S_IXOTH) != 0;
    }

    bool waitFor (const std::function<bool()>& condition, int seconds)
    {
        for (int i = 0; i < seconds * 10; ++i)
        {
            if (condition())
                return true;

            juce::Thread::sleep (100);
        }

        return condition();
    }
}

TEST (InstalledTree, HoldsTheProgramsTheirDataTheIconsAndTheDesktopFiles)
{
    // A space in the prefix: the desktop entry must quote its program.
    const auto prefix = lumivale::test::scratchFolder().getChildFile ("installed tree");
    const auto installed = install (prefix);
    ASSERT_EQ (installed.status, 0u) << installed.output;

    for (const auto* program : { "bin/lumivale", "bin/lumivale-render" })
        EXPECT_TRUE (isExecutable (prefix.getChildFile (program))) << program;

    const auto data = prefix.getChildFile ("share/lumivale");
    EXPECT_GT (data.getChildFile ("Lumivale.bin").getSize(), 1000000);

    for (const auto& path : FactoryPresets::getRelativeFilePaths())
        EXPECT_TRUE (data.getChildFile ("FactoryPresets").getChildFile (path).existsAsFile()) << path;

    for (const int size : { 16, 22, 24, 32, 48, 64, 128, 256, 512 })
    {
        const auto name = juce::String (size) + "x" + juce::String (size);
        const auto icon = juce::ImageFileFormat::loadFrom (prefix.getChildFile ("share/icons/hicolor/" + name + "/apps/lumivale.png"));
        EXPECT_EQ (icon.getBounds(), juce::Rectangle<int> (size, size)) << name;
        EXPECT_TRUE (icon.hasAlphaChannel()) << name;
    }

    // The desktop entry starts the installed program and names the icon as the theme knows it.
    const auto desktopFile = prefix.getChildFile ("share/applications/lumivale.desktop");
    SxDesktopEntry entry;
    ASSERT_TRUE (entry.read (desktopFile, "lumivale"));
    EXPECT_EQ (entry.arguments, juce::StringArray (prefix.getChildFile ("bin/lumivale").getFullPathName(), "%F"));
    EXPECT_EQ (entry.icon, "lumivale");
    EXPECT_TRUE (juce::StringArray::fromLines (desktopFile.loadFileAsString()).contains ("StartupWMClass=Lumivale"));

    const auto metainfo = prefix.getChildFile ("share/metainfo/com.korvane.Lumivale.metainfo.xml");
    ASSERT_TRUE (metainfo.existsAsFile());

    const auto desktopCheck = run ({ "desktop-file-validate", desktopFile.getFullPathName() });
    EXPECT_EQ (desktopCheck.status, 0u) << desktopCheck.output;
    const auto metainfoCheck = run ({ "appstreamcli", "validate", "--no-net", metainfo.getFullPathName() });
    EXPECT_EQ (metainfoCheck.status, 0u) << metainfoCheck.output;

    // Besides the common picture kinds, the menu offers it the PSD and raw
    // photos it opens, under the names the MIME database knows them by.
    for (const auto* type : { "image/jpeg", "image/png", "image/tiff", "image/vnd.adobe.photoshop", "image/x-nikon-nef", "image/x-canon-cr2" })
        EXPECT_TRUE (entry.mimeTypes.contains (type)) << type;

    if (juce::File ("/usr/share/mime/image").isDirectory())
    {
        for (const auto& type : entry.mimeTypes)
            EXPECT_TRUE (juce::File ("/usr/share/mime/" + type + ".xml").existsAsFile()) << type << " is no type of the MIME database";
    }

    // The installed renderer, started by name through PATH from another
    // folder, finds the installed pack: nothing points it elsewhere.
    const auto photo = writePhoto (prefix.getChildFile ("photo.png"));
    const auto picture = prefix.getChildFile ("drawn.png");
    const auto elsewhere = lumivale::test::scratchFolder().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto path = prefix.getChildFile ("bin").getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
    const auto rendered = run ({ "env", "-u", "LUMIVALE_RESOURCE_PACK", "PATH=" + path, "sh", "-c", "cd \"$0\" && exec lumivale-render \"$@\"",
                                 elsewhere.getFullPathName(), "--working", "--seed", "3", photo.getFullPathName(), picture.getFullPathName() });
    EXPECT_EQ (rendered.status, 0u) << rendered.output;
    EXPECT_FALSE (rendered.output.contains ("warning")) << rendered.output;
    EXPECT_FALSE (rendered.output.contains ("not found")) << rendered.output;
    EXPECT_EQ (juce::ImageFileFormat::loadFrom (picture).getWidth(), 1501);
    elsewhere.deleteRecursively();

    prefix.deleteRecursively();
}

// DESTDIR stages the tree elsewhere; what it holds still names the prefix.
TEST (InstalledTree, AStagedInstallNamesItsFinalPlace)
{
    const auto stage = lumivale::test::scratchFolder().getChildFile ("stage");
    const auto installed = install (juce::File ("/opt/lumivale-test"), stage.getFullPathName());
    ASSERT_EQ (installed.status, 0u) << installed.output;

    const auto root = stage.getChildFile ("opt/lumivale-test");
    EXPECT_TRUE (isExecutable (root.getChildFile ("bin/lumivale")));
    EXPECT_FALSE (juce::File ("/opt/lumivale-test").exists());

    // Read as text: the program it names is not there yet, so no launcher would take the entry.
    const auto lines = juce::StringArray::fromLines (root.getChildFile ("share/applications/lumivale.desktop").loadFileAsString());
    EXPECT_TRUE (lines.contains ("Exec=\"/opt/lumivale-test/bin/lumivale\" %F")) << lines.joinIntoString ("\n");
    stage.deleteRecursively();
}

// The installed application, started on the test display with a new home,
// finds its factory presets in the tree and puts them in place.
TEST (InstalledTree, TheInstalledApplicationInstallsItsFactoryPresets)
{
    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    const auto prefix = lumivale::test::scratchFolder().getChildFile ("installed-app");
    const auto installed = install (prefix);
    ASSERT_EQ (installed.status, 0u) << installed.output;

    const auto runtime = lumivale::test::privateFolder ("installed-app-runtime");

    const auto presets = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Lumivale/EffectPresets");
    presets.deleteRecursively();

    // Started by name through PATH, from a folder that holds nothing of it.
    const auto path = prefix.getChildFile ("bin").getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
    juce::ChildProcess application;
    ASSERT_TRUE (application.start (juce::StringArray { "env", "-u", "LUMIVALE_RESOURCE_PACK", "XDG_RUNTIME_DIR=" + runtime.getFullPathName(),
                                                        "PATH=" + path, "sh", "-c", "cd \"$0\" && exec lumivale", runtime.getFullPathName() }, 0));

    const auto paths = FactoryPresets::getRelativeFilePaths();
    const bool complete = waitFor ([&]
    {
        for (const auto& path : paths)
            if (! presets.getChildFile (path).existsAsFile())
                return false;

        return true;
    }, 60);

    application.kill();
    EXPECT_TRUE (complete) << "the factory presets did not reach " << presets.getFullPathName();
    prefix.deleteRecursively();
}
