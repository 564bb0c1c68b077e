/*
 * Checks the way from a desktop file to a launched command. SxDesktopEntry parses the text into a
 * name and an argument list, then puts the picture in place of the field codes; SxURLOpener passes
 * the finished list to a launcher, here one that only records it. SxProShareApplicationFinder
 * chooses which entries to offer from several folders and loads their icons. The finder and opener
 * tests work on real files, which they create under the scratch folder or the data home.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "platform/SxDesktopEntry.h"
#include "platform/SxProShareApplicationFinder.h"
#include "platform/SxURLOpener.h"

namespace
{
    // Puts the main group header in front; cases about other groups or a missing header write
    // their text out in full.
    juce::String entryText (const juce::String& body)
    {
        return "[Desktop Entry]\n" + body;
    }
}

TEST (DesktopEntry, ReadsApplicationsAndRefusesBrokenFiles)
{
    struct Case { const char* what; juce::String text; bool readable; const char* name; juce::StringArray arguments; };
    // Escapes are undone in two passes. In the quoted case the file holds two backslashes before
    // each inner quote; the string pass leaves one, and the quoting pass turns backslash and quote
    // into a plain quote, giving say "hi". Since the string pass comes first, \s is already a
    // space when the line is split, so app\sone becomes two arguments.
    const Case cases[] = {
        { "plain", entryText ("Type=Application\nName=Shotwell\nExec=shotwell %U\n"), true, "Shotwell", { "shotwell", "%U" } },
        { "comments, blanks, localised names",
          "# a comment\n\n[Desktop Entry]\nName[de]=Fotos\nName=Photos\nType=Application\nExec=photos\n", true, "Photos", { "photos" } },
        { "quoted arguments with escapes",
          entryText ("Type=Application\nName=Q\nExec=\"/opt/My App/bin/app\" --title \"say \\\\\"hi\\\\\"\" %f\n"), true, "Q",
          { "/opt/My App/bin/app", "--title", "say \"hi\"", "%f" } },
        { "string escapes before quoting", entryText ("Type=Application\nName=S\nExec=app\\sone\n"), true, "S", { "app", "one" } },
        { "keys of a later group ignored",
          entryText ("Type=Application\nName=Main\nExec=main %f\n[Desktop Action New]\nName=Other\nExec=other\n"), true, "Main",
          { "main", "%f" } },
        { "no main group", "[Desktop Action X]\nType=Application\nName=X\nExec=x\n", false, "", {} },
        { "a link, not an application", entryText ("Type=Link\nName=L\nURL=https://example.com\n"), false, "", {} },
        { "hidden", entryText ("Type=Application\nName=H\nExec=h\nHidden=true\n"), false, "", {} },
        { "not shown in menus", entryText ("Type=Application\nName=N\nExec=n\nNoDisplay=true\n"), false, "", {} },
        { "no name", entryText ("Type=Application\nExec=x\n"), false, "", {} },
        { "no Exec", entryText ("Type=Application\nName=E\n"), false, "", {} },
        { "shell syntax outside quotes", entryText ("Type=Application\nName=Sh\nExec=app; rm -rf ~\n"), false, "", {} },
        { "command substitution", entryText ("Type=Application\nName=Sub\nExec=app $(id)\n"), false, "", {} },
        { "unclosed quote", entryText ("Type=Application\nName=U\nExec=\"app %f\n"), false, "", {} },
        { "program reads as an option", entryText ("Type=Application\nName=O\nExec=--help\n"), false, "", {} },
        { "missing TryExec program", entryText ("Type=Application\nName=T\nExec=t\nTryExec=/nonexistent/lumivale-test\n"), false, "", {} },
        { "empty file", "", false, "", {} },
    };

    for (const auto& c : cases)
    {
        SxDesktopEntry entry;
        // A refused entry must also stay empty: the hidden one has a valid name and command, yet
        // neither may show up in the fields.
        EXPECT_EQ (entry.parse (c.text, "test"), c.readable) << c.what;
        EXPECT_EQ (entry.name, juce::String (c.name)) << c.what;
        EXPECT_EQ (entry.arguments, c.arguments) << c.what;
    }
}

TEST (DesktopEntry, FieldCodesBecomeTheFileAndNothingElse)
{
    const juce::File picture ("/home/u/Pictures/Korvane/My photo(1).png");
    const auto address = juce::URL (picture).toString (false);

    struct Case { const char* exec; juce::StringArray expected; };
    // %f and %F become the path, %u and %U the file's URL, also inside a longer argument such as
    // --open=%u. The codes %i, %c and %k vanish without leaving an empty argument, and %% is a
    // literal percent sign. A command with no file code gets the path appended, since it would
    // otherwise open without the picture.
    const Case cases[] = {
        { "viewer %f", { "viewer", picture.getFullPathName() } },
        { "viewer %F", { "viewer", picture.getFullPathName() } },
        { "viewer %U", { "viewer", address } },
        { "viewer --open=%u", { "viewer", "--open=" + address } },
        { "viewer %i %c %k %f", { "viewer", picture.getFullPathName() } },
        { "viewer 100%% %f", { "viewer", "100%", picture.getFullPathName() } },
        { "viewer %f %u", { "viewer", picture.getFullPathName() } },         // one file per command
        { "viewer --new-window", { "viewer", "--new-window", picture.getFullPathName() } },
    };

    for (const auto& c : cases)
    {
        SxDesktopEntry entry;
        ASSERT_TRUE (entry.parse (entryText ("Type=Application\nName=V\nExec=" + juce::String (c.exec) + "\n"), "v")) << c.exec;
        EXPECT_EQ (entry.getArgumentsToOpen (picture), c.expected) << c.exec;
    }
}

TEST (DesktopEntry, OpensOnlyRegularFilesWithTheApplicationsCommand)
{
    const auto folder = lumivale::test::scratchFolder().getChildFile ("desktop-open");
    folder.createDirectory();
    // The name is full of shell syntax. It must arrive as one unchanged argument, which holds
    // because the command is a list and not a line for a shell.
    const auto picture = folder.getChildFile ("a;b $(x).png");
    picture.replaceWithText ("png");

    SxDesktopEntry entry;
    ASSERT_TRUE (entry.parse (entryText ("Type=Application\nName=V\nExec=viewer %f\n"), "v"));

    juce::StringArray launched;
    const auto record = [&] (const juce::StringArray& a) { launched = a; return true; };

    EXPECT_TRUE (SxURLOpener::openFileWithApplication (picture, entry, record));
    const juce::StringArray expected { "viewer", picture.getFullPathName() };
    EXPECT_EQ (launched, expected);

    // Emptied so that the last check shows the launcher was not called for the folder or the
    // missing file.
    launched.clear();
    EXPECT_FALSE (SxURLOpener::openFileWithApplication (folder, entry, record));
    EXPECT_FALSE (SxURLOpener::openFileWithApplication (folder.getChildFile ("missing.png"), entry, record));
    EXPECT_TRUE (launched.isEmpty());

    folder.deleteRecursively();
}

TEST (ApplicationFinder, OffersPhotoLibrariesThenTheMakersApplicationsButNeverItself)
{
    const auto root = lumivale::test::scratchFolder().getChildFile ("finder");
    const auto user = root.getChildFile ("user/applications");
    const auto system = root.getChildFile ("system/applications");

    const auto write = [] (const juce::File& folder, const juce::String& fileName, const juce::String& body)
    {
        // Creating the file also creates its parent folders, which do not exist yet at the first
        // write to each.
        folder.getChildFile (fileName).create();
        folder.getChildFile (fileName).replaceWithText (entryText ("Type=Application\n" + body));
    };

    // Shotwell gets in as a photography application that takes ordinary image types. darktable has
    // the category but lists only raw images, and gedit has neither, so both stay out. The
    // com.korvane entries need no category or type. Of these, Lumivale is the program itself, the
    // second Brightwell repeats a name already found, and Broken has an unquoted pipe that makes
    // its command unreadable.
    write (system, "org.gnome.Shotwell.desktop", "Name=Shotwell\nExec=shotwell %U\nCategories=Graphics;Photography;\nMimeType=image/jpeg;image/png;\n");
    write (system, "darktable.desktop", "Name=darktable\nExec=darktable %U\nCategories=Graphics;Photography;\nMimeType=image/x-raw;\n");
    write (system, "com.korvane.Brightwell.desktop", "Name=Brightwell\nExec=brightwell %f\n");
    write (system, "com.korvane.Lumivale.desktop", "Name=Lumivale\nExec=lumivale %f\n");
    write (system, "com.korvane.Aquarelle.desktop", "Name=Aquarelle\nExec=aquarelle %f\n");
    write (system.getChildFile ("korvane"), "Duplicate.desktop", "Name=Brightwell\nExec=other %f\n");
    write (system, "com.korvane.Broken.desktop", "Name=Broken\nExec=broken | tee\n");
    write (system, "org.gnome.gedit.desktop", "Name=Text Editor\nExec=gedit %U\nMimeType=text/plain;\n");
    // The user's own copy hides the system's: here it hides the application.
    write (user, "com.korvane.Aquarelle.desktop", "Name=Aquarelle\nExec=aquarelle %f\nHidden=true\n");

    const SxProShareApplicationFinder finder ("com.korvane.Lumivale", "Lumivale");
    // The order of the folders is their precedence: user comes first, so its hidden Aquarelle also
    // suppresses the system's. A folder that does not exist is passed over.
    const auto found = finder.findApplications ({ user, system, root.getChildFile ("missing") });

    juce::StringArray names, ids;

    for (const auto& entry : found)
    {
        names.add (entry.name);
        ids.add (entry.desktopId);
    }

    EXPECT_EQ (names, juce::StringArray ({ "Shotwell", "Brightwell" }));
    EXPECT_EQ (ids, juce::StringArray ({ "org.gnome.Shotwell", "com.korvane.Brightwell" }));
    // Stops the test here if the count is wrong, as the next line indexes the second element.
    ASSERT_EQ (found.size(), 2u);
    // The entry kept under the shared name is the one directly in the folder, not
    // Duplicate.desktop in the subfolder.
    EXPECT_EQ (found[1].file, system.getChildFile ("com.korvane.Brightwell.desktop"));

    root.deleteRecursively();
}

TEST (ApplicationFinder, LoadsPngIconsFromTheThemeOrAPath)
{
    const auto dataHome = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}));
    // An unset variable gives an empty path; stopping here keeps the icons below from being
    // written to a wrong place.
    ASSERT_TRUE (juce::File::isAbsolutePath (dataHome.getFullPathName()));

    const auto writePng = [] (const juce::File& file, int size)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        image.clear (image.getBounds(), juce::Colours::orange);
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out (file);
        // A JUCE file stream opens at the end of an existing file, so it is rewound and cut to
        // avoid appending to an icon from an earlier run.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (image, out);
    };

    const auto themeIcon = dataHome.getChildFile ("icons/hicolor/48x48/apps/lumivale-test-viewer.png");
    const auto bigIcon = dataHome.getChildFile ("pixmaps/lumivale-test-big.png");
    writePng (themeIcon, 48);
    writePng (bigIcon, 256);
    dataHome.getChildFile ("pixmaps/lumivale-test-broken.png").replaceWithText ("not a png");

    struct Case { juce::String icon; int expectedWidth; };
    // Widths are those after loading, and 0 stands for no image. The 256 pixel icon shrinks to 64,
    // while the 48 pixel one is not enlarged. A file that is no PNG, an unknown name and an empty
    // one give an invalid image, not an error.
    const Case cases[] = {
        { "lumivale-test-viewer", 48 },
        { themeIcon.getFullPathName(), 48 },
        { "lumivale-test-big", 64 },                      // scaled down for the row
        { "lumivale-test-broken", 0 },
        { "../48x48/apps/lumivale-test-viewer", 0 },      // names are names, never paths
        { "lumivale-test-missing", 0 },
        { "", 0 },
    };

    for (const auto& c : cases)
    {
        SxDesktopEntry entry;
        // Only the icon field is filled in, so loading may not depend on a parsed entry.
        entry.icon = c.icon;
        const auto image = SxProShareApplicationFinder::loadIcon (entry);
        EXPECT_EQ (image.isValid() ? image.getWidth() : 0, c.expectedWidth) << c.icon;
    }
}
