/*
 * Checks how desktop entries become a list of applications and which folders are searched for
 * them. One test writes entries into scratch user and system folders and compares the whole result
 * as text. The other changes HOME and the XDG variables of the test process and puts them back at
 * the end.
 */
#include "TestEnvironment.h"
#include "installer/DesktopApplicationFinder.h"

using namespace lumivale::test;

namespace
{
    struct DesktopFolders
    {
        DesktopFolders()
        {
            // Picks a name not yet in use but creates nothing; write makes the folders as entries
            // need them, and the destructor removes the whole tree.
            root = scratchFolder().getNonexistentChildFile ("desktop-entries", "", false);
            user = root.getChildFile ("user/applications");
            system = root.getChildFile ("system/applications");
        }

        ~DesktopFolders()    { root.deleteRecursively(); }

        static void write (const juce::File& folder, const juce::String& relativePath, const juce::String& text)
        {
            const auto file = folder.getChildFile (relativePath);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
        }

        juce::File root, user, system;
    };

    // One line for each application in the order found, so a single comparison also catches a
    // wrong order or an entry too many.
    juce::String describe (const std::vector<FoundApplication>& found)
    {
        juce::StringArray lines;

        for (auto& a : found)
            lines.add (a.name + " | " + a.path + " | " + a.identifier);

        return lines.joinIntoString ("\n");
    }
}

// Neither Name[de] nor the name in the action group may replace the plain Name, and a quoted Exec
// yields its path with the space and without %F. TryExec supplies gimp's full path; the bare
// command wine gives none, so the entry file's own path stands in. A subfolder becomes part of the
// id: wine/lightroom gives wine-lightroom.
TEST (DesktopApplicationFinder, ReadsApplicationEntriesOfTheFolders)
{
    DesktopFolders folders;
    const auto u = folders.user, s = folders.system;
    folders.write (s, "com.adobe.Photoshop.desktop",
                   "[Desktop Entry]\nType=Application\nName[de]=Bildbearbeitung\nName=Adobe Photoshop\n"
                   "Exec=\"/opt/Adobe Photoshop/Photoshop\" %F\n[Desktop Action New]\nName=Other\n");
    folders.write (s, "gimp.desktop", "[Desktop Entry]\nType=Application\nName=GNU Image\nTryExec=/usr/bin/gimp\nExec=gimp %U\n");
    folders.write (s, "wine/lightroom.desktop", "[Desktop Entry]\nType=Application\nName=Lightroom\nExec=wine lightroom.exe\n");
    folders.write (s, "hidden.desktop", "[Desktop Entry]\nType=Application\nName=Hidden One\nExec=/bin/true\nHidden=true\n");
    folders.write (s, "link.desktop", "[Desktop Entry]\nType=Link\nName=A Link\nURL=http://example.com\n");
    folders.write (s, "nameless.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    folders.write (s, "override.desktop", "[Desktop Entry]\nType=Application\nName=System Copy\nExec=/usr/bin/sys\n");
    folders.write (u, "override.desktop", "[Desktop Entry]\nType=Application\nName=User Copy\nExec=/home/me/bin/tool\n");
    folders.write (s, "notes.txt", "[Desktop Entry]\nType=Application\nName=Not An Entry\n");

    // The user's folder is passed first, and of two entries with the id override the first one
    // found is kept.
    const auto found = DesktopApplicationFinder::findApplications ({ u, s });

    // Sorted by name, descending; the user's entry hides the system's of the same id.
    const juce::String expected =
        "User Copy | /home/me/bin/tool | override\n"
        "Lightroom | " + s.getChildFile ("wine/lightroom.desktop").getFullPathName() + " | wine-lightroom\n"
        "GNU Image | /usr/bin/gimp | gimp\n"
        "Adobe Photoshop | /opt/Adobe Photoshop/Photoshop | com.adobe.Photoshop";
    EXPECT_EQ (describe (found), expected);
}

// In the second row "/a:/b:relative:/a" leaves /a and /b: the relative path is dropped and the
// repeat counts once. In the third, a relative data home and an empty list fall back to the
// defaults.
TEST (DesktopApplicationFinder, FoldersComeFromTheXdgVariables)
{
    struct Case { const char* home; const char* dataHome; const char* dataDirs; const char* expected; };
    const Case cases[] = {
        { "/home/u", nullptr, nullptr, "/home/u/.local/share/applications /usr/local/share/applications /usr/share/applications" },
        { "/home/u", "/data", "/a:/b:relative:/a", "/data/applications /a/applications /b/applications" },
        { "/home/u", "relative", "", "/home/u/.local/share/applications /usr/local/share/applications /usr/share/applications" },
    };

    // The value is copied into a string, because a later setenv may invalidate the pointer that
    // getenv returned.
    const auto saved = [] (const char* name) { auto v = std::getenv (name); return v != nullptr ? std::optional<std::string> (v) : std::nullopt; };
    const auto home = saved ("HOME"), dataHome = saved ("XDG_DATA_HOME"), dataDirs = saved ("XDG_DATA_DIRS");
    const auto set = [] (const char* name, const char* value) { value != nullptr ? setenv (name, value, 1) : unsetenv (name); };

    for (auto& c : cases)
    {
        set ("HOME", c.home);
        set ("XDG_DATA_HOME", c.dataHome);
        set ("XDG_DATA_DIRS", c.dataDirs);

        juce::StringArray paths;
        for (auto& folder : DesktopApplicationFinder::applicationFolders())
            paths.add (folder.getFullPathName());

        EXPECT_EQ (paths.joinIntoString (" "), c.expected);
    }

    // The environment belongs to the whole process, so later tests would otherwise see the last
    // row's values. A variable that was unset is unset again.
    set ("HOME", home ? home->c_str() : nullptr);
    set ("XDG_DATA_HOME", dataHome ? dataHome->c_str() : nullptr);
    set ("XDG_DATA_DIRS", dataDirs ? dataDirs->c_str() : nullptr);
}
