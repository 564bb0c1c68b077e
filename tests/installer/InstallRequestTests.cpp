/*
 * Checks the install helper on two levels: requests performed inside the test process against a
 * sandbox, and the real helper program run as a child. In the tables, a case arranges a fresh
 * sandbox, performs one request and compares the answer and the files, along with guarded files
 * that no request may alter. An empty problem text means the request was carried out; any other
 * text is the reason it was not. The process tests first copy the helper into the sandbox, which
 * makes that folder its "/". They talk to it in fields that end in NUL, with an empty field
 * closing a request, and read one line for each answer.
 */
#include "InstallerFixtures.h"
#include "foundation/TemporaryName.h"
#include "installer/InstallHelperProcess.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable; it is passed on so that the helper runs
// with the environment of the tests.
extern char** environ;

using namespace lumivale::test;

namespace
{
    // $P: the payload folder; $D: the sandbox, standing for "/".
    juce::StringArray requestOf (const juce::String& request, const InstallerSandbox& sandbox)
    {
        // The request is split before the placeholders are filled in, so a "|" in the sandbox's
        // own path could not cut a field in two. "mkdir|$D/opt" gives two fields, and an empty
        // request gives none at all.
        juce::StringArray fields;

        for (auto& field : juce::StringArray::fromTokens (request, "|", {}))
            fields.add (field.replace ("$P", sandbox.payload.getFullPathName()).replace ("$D", sandbox.root.getFullPathName()));

        return fields;
    }

    // A sandbox with things the helper must never touch: a file, a folder
    // with one file, and a file that only a link leads to.
    struct GuardedSandbox : public InstallerSandbox
    {
        // These files lie outside everything the installer owns, with texts of their own, so a
        // write, a removal or a followed link that reaches them shows up in victimsIntact.
        GuardedSandbox()
        {
            root.getChildFile ("victim.txt").replaceWithText ("precious");
            // create also makes the folder above the file, which has to exist before the text can
            // be written.
            root.getChildFile ("victimFolder/keep.txt").create();
            root.getChildFile ("victimFolder/keep.txt").replaceWithText ("kept");
        }

        juce::File at (const juce::String& relativePath) const { return root.getChildFile (relativePath); }

        void folder (const juce::String& relativePath) const   { at (relativePath).createDirectory(); }

        void file (const juce::String& relativePath, const juce::String& text = "installed before") const
        {
            at (relativePath).create();
            at (relativePath).replaceWithText (text);
        }

        // relativePath becomes a link to target (relative to the sandbox).
        void link (const juce::String& relativePath, const juce::String& target) const
        {
            // The folder above is made first and whatever already has the name is deleted, since
            // symlink fails on a missing parent as well as on a name that is taken.
            at (relativePath).getParentDirectory().createDirectory();
            at (relativePath).deleteRecursively();
            // The target is stored as an absolute path, so the link leads to the same place
            // whichever folder it lies in. The assertion leaves only this function when it fails;
            // the case itself goes on.
            ASSERT_EQ (::symlink (at (target).getFullPathName().toRawUTF8(), at (relativePath).getFullPathName().toRawUTF8()), 0);
        }

        bool victimsIntact() const
        {
            // The count of one child catches an item dropped into the folder through a link, which
            // the two texts alone would not reveal.
            return at ("victim.txt").loadFileAsString() == "precious" && at ("victimFolder/keep.txt").loadFileAsString() == "kept"
                    && at ("victimFolder").getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 1;
        }

        // Temporaries of a failed or finished copy anywhere in the sandbox.
        juce::StringArray temporariesLeft() const
        {
            // The search covers the whole tree, not just the destination, but does not walk
            // through links: a folder is not visited twice, and a link leading out of the sandbox
            // is not entered.
            juce::StringArray found;

            for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories,
                                                                    juce::File::FollowSymlinks::no))
                if (TemporaryName::isTemporaryName (entry.getFile().getFileName().toStdString()))
                    found.add (entry.getFile().getFullPathName());

            return found;
        }
    };

    // The tags that Linux uses in a stored access list for one particular user or group, as
    // opposed to 0x01 for the owner and 0x04 for the owning group.
    constexpr uint16_t namedUser = 0x02, namedGroup = 0x08;

    // Gives the item an access list, as setfacl would store it, whose named
    // entry (a user or a group) has the permissions given; the mask lets
    // that entry's write through when maskBits says so.
    void giveAccessList (const juce::File& item, uint16_t tag, uint32_t id, uint16_t permissions, uint16_t maskBits)
    {
        std::vector<uint8_t> bytes;
        // Appends the lowest byte first whatever the machine's own order, as the stored format
        // requires: put (5, 2) adds the bytes 05 and 00.
        const auto put = [&bytes] (uint32_t value, int count)
        {
            for (int i = 0; i < count; ++i)
                bytes.push_back ((uint8_t) (value >> (8 * i)));
        };
        // An entry takes eight bytes: two for the tag, two for the permissions and four for the
        // id. Entries that name nobody carry 0xffffffff as their id.
        const auto entry = [&put] (uint16_t entryTag, uint16_t entryPermissions, uint32_t entryId)
        {
            put (entryTag, 2);
            put (entryPermissions, 2);
            put (entryId, 4);
        };

        // In the order the kernel keeps: by tag.
        put (2, 4);
        entry (0x01, 7, 0xffffffff);   // owner

        // A named user belongs before the owning group and a named group after it, so the two
        // conditions place the same entry in one spot or the other. The kernel rejects a list
        // whose tags are out of order.
        if (tag == namedUser)
            entry (tag, permissions, id);

        entry (0x04, 5, 0xffffffff);   // owning group

        if (tag != namedUser)
            entry (tag, permissions, id);

        // The mask limits what named entries can really do. Permissions 6 under mask 5 leave 6 & 5
        // = 4, read only, while 6 under mask 7 keeps the right to write.
        entry (0x10, maskBits, 0xffffffff);
        entry (0x20, 5, 0xffffffff);   // others

        // This goes straight through the extended attribute and so depends on a file system that
        // keeps access lists; where it does not, the assertion prints the system's reason.
        ASSERT_EQ (::setxattr (item.getFullPathName().toRawUTF8(), "system.posix_acl_access", bytes.data(), bytes.size(), 0), 0)
            << std::strerror (errno);
    }

    // isDirectory and existsAsFile follow links, so a link to a folder would pass for a folder
    // without the second condition. The cases that replace a link depend on telling the two apart.
    bool isPlainFolder (const juce::File& f)  { return f.isDirectory() && ! f.isSymbolicLink(); }
    bool isPlainFile (const juce::File& f)    { return f.existsAsFile() && ! f.isSymbolicLink(); }
}

// Each row performs a single request, and the files are examined whether or not it was allowed: a
// refusal that still changed something fails just as a permitted request without effect does. The
// rows come in three groups: the requests an installation needs, the handling of links, and the
// limits on which names and places are accepted.
TEST (InstallRequest, DoesItsJobAndNothingACallerCouldBend)
{
    using Arrange = std::function<void (GuardedSandbox&)>;
    using Expect = std::function<bool (const GuardedSandbox&)>;

    // Arrangements shared by many rows. A copy needs its destination folder to be there already,
    // so rows that test some other reason for refusing a copy mostly start from appFolder.
    const Arrange nothing = [] (GuardedSandbox&) {};
    const Arrange appFolder = [] (GuardedSandbox& s) { s.folder ("opt/Lumivale"); };
    const Arrange desktopFolder = [] (GuardedSandbox& s) { s.folder ("usr/local/share/applications"); };
    // Asks nothing more, because the loop checks the guarded files after every row anyway.
    const Expect victimsOnly = [] (const GuardedSandbox&) { return true; };

    // allowed says whether the answer must be empty; expect looks at the sandbox afterwards, for
    // refused requests too.
    struct Case { const char* name; Arrange arrange; const char* request; bool allowed; Expect expect; };
    // Where a link stands decides its fate. FactoryPresets as a link to victimFolder is replaced
    // by a real folder or removed as a link, but opt or opt/Lumivale as a link on the way to the
    // item refuses the request. The payload itself may be named through a link, as started-from
    // shows. Removing something that is not there counts as done, so a removal can be repeated.
    // Paths are not tidied up: opt/./Lumivale, opt//Lumivale and a trailing slash are refused
    // although they would name a permitted folder.
    const Case cases[] = {
        // Its job.
        { "the program into the application folder", appFolder, "copy|$P/Korvane-App/lumivale|$D/opt/Lumivale/lumivale", true,
          [] (auto& s) { return s.at ("opt/Lumivale/lumivale").loadFileAsString() == "program"; } },
        { "a folder item whole", appFolder, "copy|$P/Korvane-App/FactoryPresets|$D/opt/Lumivale/FactoryPresets", true,
          [] (auto& s) { return s.at ("opt/Lumivale/FactoryPresets/Chalk/one.pre").loadFileAsString() == "preset"; } },
        { "the payload named through a link", [] (auto& s) { s.folder ("opt/Lumivale"); s.link ("started-from", "Lumivale"); },
          "copy|$D/started-from/Korvane-App/lumivale|$D/opt/Lumivale/lumivale", true,
          [] (auto& s) { return s.at ("opt/Lumivale/lumivale").loadFileAsString() == "program"; } },
        { "a hidden item", appFolder, "copy|$P/Korvane-App/.settings|$D/opt/Lumivale/.settings", true,
          [] (auto& s) { return s.at ("opt/Lumivale/.settings").existsAsFile(); } },
        { "a folder over an older one", [] (auto& s) { s.file ("opt/Lumivale/FactoryPresets/Chalk/one.pre", "older"); },
          "copy|$P/Korvane-App/FactoryPresets|$D/opt/Lumivale/FactoryPresets", true,
          [] (auto& s) { return s.at ("opt/Lumivale/FactoryPresets/Chalk/one.pre").loadFileAsString() == "preset"; } },
        { "the desktop entry", desktopFolder, "copy|$P/Korvane-Desktop/lumivale.desktop|$D/usr/local/share/applications/lumivale.desktop", true,
          [] (auto& s) { return isPlainFile (s.at ("usr/local/share/applications/lumivale.desktop")); } },
        { "the plug-in into a plug-in folder", [] (auto& s) { s.folder ("ps/Plug-ins/Korvane"); },
          "copy|$P/Korvane/KorvanePlugin.so|$D/ps/Plug-ins/Korvane/KorvanePlugin.so", true,
          [] (auto& s) { return s.at ("ps/Plug-ins/Korvane/KorvanePlugin.so").loadFileAsString() == "plug-in"; } },
        { "the application folder and those above it", nothing, "mkdir|$D/opt/Lumivale", true,
          [] (auto& s) { return isPlainFolder (s.at ("opt/Lumivale")); } },
        { "the desktop-entry folder", nothing, "mkdir|$D/usr/local/share/applications", true,
          [] (auto& s) { return isPlainFolder (s.at ("usr/local/share/applications")); } },
        { "a plug-in folder in a host's folder", [] (auto& s) { s.folder ("ps/Plug-ins"); }, "mkdir|$D/ps/Plug-ins/Korvane", true,
          [] (auto& s) { return isPlainFolder (s.at ("ps/Plug-ins/Korvane")); } },
        { "an installed folder", [] (auto& s) { s.file ("opt/Lumivale/FactoryPresets/Chalk/one.pre"); },
          "remove|$D/opt/Lumivale/FactoryPresets", true, [] (auto& s) { return ! s.at ("opt/Lumivale/FactoryPresets").exists(); } },
        { "an installed file", [] (auto& s) { s.file ("opt/Lumivale/lumivale"); }, "remove|$D/opt/Lumivale/lumivale", true,
          [] (auto& s) { return ! s.at ("opt/Lumivale/lumivale").exists(); } },
        { "an item that is not there", nothing, "remove|$D/opt/Lumivale/lumivale", true, victimsOnly },
        { "the application folder once empty", appFolder, "remove|$D/opt/Lumivale", true,
          [] (auto& s) { return ! s.at ("opt/Lumivale").exists() && s.at ("opt").isDirectory(); } },
        { "the application folder that is not there", nothing, "remove|$D/opt/Lumivale", true, victimsOnly },
        { "an item whose access list lets root alone write",
          [] (auto& s) { s.folder ("opt/Lumivale"); giveAccessList (s.payload.getChildFile ("Korvane-App/lumivale"), namedUser, 0, 6, 5); },
          "copy|$P/Korvane-App/lumivale|$D/opt/Lumivale/lumivale", true,
          [] (auto& s) { return s.at ("opt/Lumivale/lumivale").loadFileAsString() == "program"; } },

        // Links are replaced or refused, never followed.
        { "the desktop entry over a link to another file",
          [] (auto& s) { s.link ("usr/local/share/applications/lumivale.desktop", "victim.txt"); },
          "copy|$P/Korvane-Desktop/lumivale.desktop|$D/usr/local/share/applications/lumivale.desktop", true,
          [] (auto& s) { return isPlainFile (s.at ("usr/local/share/applications/lumivale.desktop")); } },
        { "a folder item over a link to a folder", [] (auto& s) { s.link ("opt/Lumivale/FactoryPresets", "victimFolder"); },
          "copy|$P/Korvane-App/FactoryPresets|$D/opt/Lumivale/FactoryPresets", true,
          [] (auto& s) { return isPlainFolder (s.at ("opt/Lumivale/FactoryPresets")); } },
        { "a copy into a linked application folder", [] (auto& s) { s.folder ("opt"); s.link ("opt/Lumivale", "victimFolder"); },
          "copy|$P/Korvane-App/lumivale|$D/opt/Lumivale/lumivale", false, victimsOnly },
        { "a removal through a linked folder", [] (auto& s) { s.folder ("opt"); s.link ("opt/Lumivale", "victimFolder"); },
          "remove|$D/opt/Lumivale/keep.txt", false, victimsOnly },
        { "a removal through a link higher up",
          [] (auto& s) { s.file ("elsewhere/Lumivale/lumivale", "not ours"); s.at ("opt").deleteRecursively(); s.link ("opt", "elsewhere"); },
          "remove|$D/opt/Lumivale/lumivale", false,
          [] (auto& s) { return s.at ("elsewhere/Lumivale/lumivale").loadFileAsString() == "not ours"; } },
        { "a linked item is removed as the link", [] (auto& s) { s.link ("opt/Lumivale/FactoryPresets", "victimFolder"); },
          "remove|$D/opt/Lumivale/FactoryPresets", true,
          [] (auto& s) { return ! s.at ("opt/Lumivale/FactoryPresets").isSymbolicLink(); } },
        { "a plug-in folder made through a link", [] (auto& s) { s.link ("ps", "victimFolder"); }, "mkdir|$D/ps/Korvane", false, victimsOnly },
        { "the application folder made through a link", [] (auto& s) { s.at ("opt").deleteRecursively(); s.link ("opt", "victimFolder"); },
          "mkdir|$D/opt/Lumivale", false, victimsOnly },

        // Only its own items, only in its own places.
        { "a payload item's name elsewhere", [] (auto& s) { s.file ("usr/bin/lumivale", "not ours"); }, "remove|$D/usr/bin/lumivale", false,
          [] (auto& s) { return s.at ("usr/bin/lumivale").exists(); } },
        { "in a home", [] (auto& s) { s.file ("home/someone/lumivale", "not ours"); }, "remove|$D/home/someone/lumivale", false,
          [] (auto& s) { return s.at ("home/someone/lumivale").exists(); } },
        { "a folder item's name elsewhere", [] (auto& s) { s.file ("var/lib/FactoryPresets/x", "not ours"); },
          "remove|$D/var/lib/FactoryPresets", false, [] (auto& s) { return s.at ("var/lib/FactoryPresets/x").exists(); } },
        { "a name the payload does not hold", [] (auto& s) { s.file ("opt/Lumivale/notes.txt", "the user's"); },
          "remove|$D/opt/Lumivale/notes.txt", false, [] (auto& s) { return s.at ("opt/Lumivale/notes.txt").exists(); } },
        { "the application folder that is a link to an empty folder", [] (auto& s) { s.folder ("empty"); s.link ("opt/Lumivale", "empty"); },
          "remove|$D/opt/Lumivale", false, [] (auto& s) { return s.at ("opt/Lumivale").isSymbolicLink() && s.at ("empty").isDirectory(); } },
        { "the application folder through a linked parent", [] (auto& s) { s.folder ("elsewhere/Lumivale"); s.at ("opt").deleteRecursively(); s.link ("opt", "elsewhere"); },
          "remove|$D/opt/Lumivale", false, [] (auto& s) { return s.at ("elsewhere/Lumivale").isDirectory(); } },
        { "an empty folder of another name", [] (auto& s) { s.folder ("opt/Other"); }, "remove|$D/opt/Other", false,
          [] (auto& s) { return s.at ("opt/Other").isDirectory(); } },
        { "a folder for cron", nothing, "mkdir|$D/etc/cron.d/x", false, [] (auto& s) { return ! s.at ("etc").exists(); } },
        { "an autostart entry", [] (auto& s) { s.folder ("etc/xdg/autostart"); },
          "copy|$P/Korvane-Desktop/lumivale.desktop|$D/etc/xdg/autostart/lumivale.desktop", false,
          [] (auto& s) { return ! s.at ("etc/xdg/autostart/lumivale.desktop").exists(); } },
        { "a program among the system's", [] (auto& s) { s.folder ("usr/local/sbin"); },
          "copy|$P/Korvane-App/lumivale|$D/usr/local/sbin/lumivale", false,
          [] (auto& s) { return ! s.at ("usr/local/sbin/lumivale").exists(); } },
        { "the real root's folder, outside the places given", nothing, "mkdir|/opt/LumivaleInstallTest", false,
          [] (auto&) { return ! juce::File ("/opt/LumivaleInstallTest").exists(); } },
        { "a renamed copy", appFolder, "copy|$P/Korvane-App/lumivale|$D/opt/Lumivale/renamed", false, victimsOnly },
        { "another payload's item", appFolder, "copy|$P/Korvane-Desktop/lumivale.desktop|$D/opt/Lumivale/lumivale.desktop", false, victimsOnly },
        { "an item inside a payload item", appFolder, "copy|$P/Korvane-App/FactoryPresets/Chalk|$D/opt/Lumivale/Chalk", false, victimsOnly },
        { "a file outside the payload", appFolder, "copy|$D/victim.txt|$D/opt/Lumivale/victim.txt", false, victimsOnly },
        { "a source with ..", appFolder, "copy|$P/Korvane-App/../../victim.txt|$D/opt/Lumivale/victim.txt", false, victimsOnly },
        { "into the payload", nothing, "copy|$P/Korvane/KorvanePlugin.so|$P/Korvane/KorvanePlugin.so", false, victimsOnly },
        { "a plug-in folder in the payload", nothing, "mkdir|$P/Korvane", false, victimsOnly },
        { "no destination folder", nothing, "copy|$P/Korvane-App/lumivale|$D/opt/Lumivale/lumivale", false, victimsOnly },
        { "a relative path", nothing, "copy|$P/Korvane-App/lumivale|opt/Lumivale/lumivale", false, victimsOnly },
        { "a missing target", nothing, "copy|$P/Korvane-App/lumivale", false, victimsOnly },
        { "a dot step", nothing, "mkdir|$D/opt/./Lumivale", false, victimsOnly },
        { "an empty step", nothing, "mkdir|$D/opt//Lumivale", false, victimsOnly },
        { "a trailing slash", nothing, "mkdir|$D/opt/Lumivale/", false, victimsOnly },
        { "a control character", nothing, "mkdir|$D/opt/Lu\nmivale", false, victimsOnly },
        { "an extra field", nothing, "remove|$D/opt/Lumivale/lumivale|extra", false, victimsOnly },
        { "an unknown operation", nothing, "chmod|$D/opt/Lumivale/lumivale", false, victimsOnly },
        { "nothing", nothing, "", false, victimsOnly },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new sandbox for each row, so nothing that one request leaves behind can decide the
        // outcome of another.
        GuardedSandbox sandbox;
        c.arrange (sandbox);

        const auto problem = sandbox.perform (requestOf (c.request, sandbox));
        // The problem text is printed on a mismatch, which shows the reason when a request is
        // refused against expectation.
        EXPECT_EQ (problem.empty(), c.allowed) << problem;
        EXPECT_TRUE (c.expect (sandbox));
        EXPECT_TRUE (sandbox.victimsIntact());
        // Required after success and refusal alike: a copy that breaks off has to clear up its
        // temporary just as a finished one does.
        EXPECT_EQ (sandbox.temporariesLeft(), juce::StringArray());
    }
}

namespace
{
    // Every file and folder below the sandbox's "opt", by path from the sandbox.
    juce::StringArray treeBelowOpt (const GuardedSandbox& sandbox)
    {
        // The iterator yields what lies below the folder but not the folder itself, so opt is put
        // in by hand.
        juce::StringArray paths { "opt" };

        for (const auto& entry : juce::RangedDirectoryIterator (sandbox.at ("opt"), true, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
            paths.add (entry.getFile().getRelativePathFrom (sandbox.root));

        // Folders are listed in no fixed order. The sort takes case into account, as the one in
        // the expected lists does, so that the two can be compared entry by entry.
        paths.sort (false);
        return paths;
    }

    // The application payload installed as the installer does it.
    void installApplication (GuardedSandbox& sandbox)
    {
        // mkdir has to come first, because a copy into a folder that does not exist is refused. If
        // one request fails, the assertion ends the loop and the later ones are not sent.
        for (auto* request : { "mkdir|$D/opt/Lumivale", "copy|$P/Korvane-App/lumivale|$D/opt/Lumivale/lumivale",
                               "copy|$P/Korvane-App/.settings|$D/opt/Lumivale/.settings",
                               "copy|$P/Korvane-App/FactoryPresets|$D/opt/Lumivale/FactoryPresets" })
            ASSERT_EQ (sandbox.perform (requestOf (request, sandbox)), "") << request;
    }
}

// What the payload holds is what was installed: that goes, a folder of it
// once empty; what anyone else put among it stays, and the answer names it.
TEST (InstallRequest, RemovesAndReplacesOnlyWhatThePayloadHolds)
{
    // The tree after a clean installation. The file .lumivale-installed is not part of the
    // payload: the helper writes it into the folder item it copies, and a later removal reads it
    // to learn what was put there. The single files lumivale and .settings have no such record.
    const auto installed = juce::StringArray { "opt", "opt/Lumivale", "opt/Lumivale/.settings", "opt/Lumivale/FactoryPresets",
                                               "opt/Lumivale/FactoryPresets/.lumivale-installed", "opt/Lumivale/FactoryPresets/Chalk",
                                               "opt/Lumivale/FactoryPresets/Chalk/one.pre", "opt/Lumivale/lumivale" };
    // Gives the installed tree with some paths added and others taken out, sorted like
    // treeBelowOpt. removeString compares whole entries, so taking out a folder does not take out
    // what lies below it; every path that should be gone must be listed.
    const auto with = [&installed] (const juce::StringArray& more, const juce::StringArray& less = {})
    {
        auto paths = installed;
        paths.addArray (more);

        for (auto& path : less)
            paths.removeString (path);

        paths.sort (false);
        return paths;
    };
    // What the payload and the helper put inside FactoryPresets. The folder itself is left off the
    // list, because in the rows that use it something stays behind and keeps the folder in place.
    const juce::StringArray withoutPresets { "opt/Lumivale/FactoryPresets/.lumivale-installed", "opt/Lumivale/FactoryPresets/Chalk",
                                             "opt/Lumivale/FactoryPresets/Chalk/one.pre" };
    using Arrange = std::function<void (GuardedSandbox&)>;
    // What an older version installed and this payload no longer holds.
    const Arrange olderVersion = [] (auto& s)
    {
        // The two extra files go into the payload, are installed and thereby recorded, and are
        // then deleted from the payload again. From that point the record is all that shows they
        // came from the installer.
        s.write ("Korvane-App/FactoryPresets/Old/old.pre", "older");
        s.write ("Korvane-App/FactoryPresets/gone.pre", "older");
        installApplication (s);
        s.payload.getChildFile ("Korvane-App/FactoryPresets/Old").deleteRecursively();
        s.payload.getChildFile ("Korvane-App/FactoryPresets/gone.pre").deleteFile();
        // Written after the installation, so the record does not name it and it counts as the
        // user's.
        s.file ("opt/Lumivale/FactoryPresets/mine.txt");
    };
    // Sets up the older version and then hands the record to change. The rows spoil it in
    // different ways and expect the same outcome: with the record unusable, Old/old.pre and
    // gone.pre stay, and only what the present payload still holds is removed.
    const auto withRecord = [olderVersion] (std::function<void (const juce::File&)> change)
    {
        return Arrange ([olderVersion, change] (auto& s) { olderVersion (s); change (s.at ("opt/Lumivale/FactoryPresets/.lumivale-installed")); });
    };

    // left is the complete tree below opt after the request. named holds pieces of text that the
    // note must contain; an empty list demands an empty note.
    struct Case { const char* name; Arrange arrange; const char* request; bool allowed; juce::StringArray left; juce::StringArray named; };
    // Leftovers do not make a removal fail: it is allowed, and the note names what stays, three
    // paths at most, so five files end in "and 2 more". A record is taken whole or not at all: in
    // the row with "Old" and "../../../victim.txt" the first line is a fair path, yet Old stays
    // too. Those three steps up from opt/Lumivale/FactoryPresets lead to the sandbox root, where
    // the guarded file lies. The random bytes come from a fixed seed and are the same in each run.
    const Case cases[] = {
        { "a file of the user's in an installed folder", [] (auto& s) { s.file ("opt/Lumivale/FactoryPresets/mine.txt"); },
          "remove|$D/opt/Lumivale/FactoryPresets", true, with ({ "opt/Lumivale/FactoryPresets/mine.txt" }, withoutPresets),
          { "opt/Lumivale/FactoryPresets/mine.txt" } },
        { "a file of the user's deep inside", [] (auto& s) { s.file ("opt/Lumivale/FactoryPresets/Chalk/mine.pre"); },
          "remove|$D/opt/Lumivale/FactoryPresets", true,
          with ({ "opt/Lumivale/FactoryPresets/Chalk/mine.pre" },
                { "opt/Lumivale/FactoryPresets/.lumivale-installed", "opt/Lumivale/FactoryPresets/Chalk/one.pre" }),
          { "opt/Lumivale/FactoryPresets/Chalk/mine.pre" } },
        { "what an older version installed goes with it", olderVersion, "remove|$D/opt/Lumivale/FactoryPresets", true,
          with ({ "opt/Lumivale/FactoryPresets/mine.txt" }, withoutPresets), { "opt/Lumivale/FactoryPresets/mine.txt" } },
        { "a record that is not the helper's is not followed",
          withRecord ([] (const juce::File& record) { record.deleteFile(); ASSERT_TRUE (record.replaceWithText ("mine.txt\n")); ::chmod (record.getFullPathName().toRawUTF8(), 0666); }),
          "remove|$D/opt/Lumivale/FactoryPresets", true,
          with ({ "opt/Lumivale/FactoryPresets/mine.txt", "opt/Lumivale/FactoryPresets/Old", "opt/Lumivale/FactoryPresets/Old/old.pre",
                  "opt/Lumivale/FactoryPresets/gone.pre" }, withoutPresets),
          { "was not written by the install helper", "opt/Lumivale/FactoryPresets/mine.txt" } },
        { "a record that leads out of its folder",
          withRecord ([] (const juce::File& record) { ASSERT_TRUE (record.replaceWithText ("Old\n../../../victim.txt\n")); }),
          "remove|$D/opt/Lumivale/FactoryPresets", true,
          with ({ "opt/Lumivale/FactoryPresets/mine.txt", "opt/Lumivale/FactoryPresets/Old", "opt/Lumivale/FactoryPresets/Old/old.pre",
                  "opt/Lumivale/FactoryPresets/gone.pre" }, withoutPresets),
          { "holds a line that is no path inside its folder" } },
        { "a record of bytes that are no text",
          withRecord ([] (const juce::File& record) { juce::MemoryBlock noise (4096); juce::Random (3).fillBitsRandomly (noise.getData(), noise.getSize()); ASSERT_TRUE (record.replaceWithData (noise.getData(), noise.getSize())); }),
          "remove|$D/opt/Lumivale/FactoryPresets", true,
          with ({ "opt/Lumivale/FactoryPresets/mine.txt", "opt/Lumivale/FactoryPresets/Old", "opt/Lumivale/FactoryPresets/Old/old.pre",
                  "opt/Lumivale/FactoryPresets/gone.pre" }, withoutPresets),
          { "opt/Lumivale/FactoryPresets/.lumivale-installed" } },
        { "a record that is a link", withRecord ([] (const juce::File& record) { record.deleteFile(); ASSERT_TRUE (record.getSiblingFile ("mine.txt").createSymbolicLink (record, true)); }),
          "remove|$D/opt/Lumivale/FactoryPresets", true,
          with ({ "opt/Lumivale/FactoryPresets/mine.txt", "opt/Lumivale/FactoryPresets/Old", "opt/Lumivale/FactoryPresets/Old/old.pre",
                  "opt/Lumivale/FactoryPresets/gone.pre" }, withoutPresets),
          { "is a symbolic link" } },
        { "a folder of the user's", [] (auto& s) { s.file ("opt/Lumivale/FactoryPresets/Mine/a.pre"); },
          "remove|$D/opt/Lumivale/FactoryPresets", true,
          with ({ "opt/Lumivale/FactoryPresets/Mine", "opt/Lumivale/FactoryPresets/Mine/a.pre" }, withoutPresets),
          { "opt/Lumivale/FactoryPresets/Mine" } },
        { "five files of the user's, three named", [] (auto& s) { for (auto n : { "a", "b", "c", "d", "e" }) s.file ("opt/Lumivale/FactoryPresets/" + juce::String (n)); },
          "remove|$D/opt/Lumivale/FactoryPresets", true,
          with ({ "opt/Lumivale/FactoryPresets/a", "opt/Lumivale/FactoryPresets/b", "opt/Lumivale/FactoryPresets/c",
                  "opt/Lumivale/FactoryPresets/d", "opt/Lumivale/FactoryPresets/e" }, withoutPresets),
          { "and 2 more" } },
        { "the application folder with its own items only", [] (auto&) {}, "remove|$D/opt/Lumivale", true, { "opt" }, {} },
        { "the application folder with the user's notes", [] (auto& s) { s.file ("opt/Lumivale/notes.txt", "the user's"); },
          "remove|$D/opt/Lumivale", true, { "opt", "opt/Lumivale", "opt/Lumivale/notes.txt" }, { "opt/Lumivale/notes.txt" } },
        { "a folder with the user's file where a file of ours goes",
          [] (auto& s) { s.at ("opt/Lumivale/lumivale").deleteFile(); s.file ("opt/Lumivale/lumivale/x"); },
          "remove|$D/opt/Lumivale/lumivale", true, with ({ "opt/Lumivale/lumivale/x" }), { "opt/Lumivale/lumivale/x" } },
        { "an empty folder where a file of ours goes", [] (auto& s) { s.at ("opt/Lumivale/lumivale").deleteFile(); s.folder ("opt/Lumivale/lumivale"); },
          "remove|$D/opt/Lumivale/lumivale", true, with ({}, { "opt/Lumivale/lumivale" }), {} },
        { "a newer payload over a folder with the user's file",
          [] (auto& s) { s.file ("opt/Lumivale/FactoryPresets/mine.txt"); s.write ("Korvane-App/FactoryPresets/Chalk/one.pre", "newer"); },
          "copy|$P/Korvane-App/FactoryPresets|$D/opt/Lumivale/FactoryPresets", true, with ({ "opt/Lumivale/FactoryPresets/mine.txt" }), {} },
        { "a file of ours over a folder with the user's file",
          [] (auto& s) { s.at ("opt/Lumivale/lumivale").deleteFile(); s.file ("opt/Lumivale/lumivale/x"); },
          "copy|$P/Korvane-App/lumivale|$D/opt/Lumivale/lumivale", false, with ({ "opt/Lumivale/lumivale/x" }), {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GuardedSandbox sandbox;
        // Each row begins with a full installation, which arrange then alters. For the older
        // version this means a second installation over the first.
        installApplication (sandbox);
        c.arrange (sandbox);

        std::string note;
        const auto fields = requestOf (c.request, sandbox);
        std::vector<std::string> request;

        // The library takes standard strings, so the fields are converted one by one, keeping
        // their order.
        for (auto& field : fields)
            request.push_back (field.toStdString());

        // Called directly, with the sandbox's roots and payload, because the note about what was
        // left in place is wanted here as well as the problem.
        const auto problem = InstallRequest::perform (sandbox.roots, sandbox.payload.getFullPathName().toStdString(), request, &note);
        EXPECT_EQ (problem.empty(), c.allowed) << problem;
        EXPECT_EQ (treeBelowOpt (sandbox), c.left);
        // Checked in both directions: a note is due when something is named, and there must be
        // none when nothing is left or the request is refused.
        EXPECT_EQ (note.empty(), c.named.isEmpty()) << note;

        for (auto& named : c.named)
            EXPECT_NE (note.find (named.toStdString()), std::string::npos) << note;

        // Among the copies a single row is allowed. Its arrange wrote "newer" into the payload
        // after the first installation, so this text proves that the older preset was replaced
        // while the user's file beside it stayed.
        if (c.allowed && juce::String (c.request).startsWith ("copy"))
        {
            EXPECT_EQ (sandbox.at ("opt/Lumivale/FactoryPresets/Chalk/one.pre").loadFileAsString(), "newer");
        }

        EXPECT_TRUE (sandbox.victimsIntact());
        EXPECT_EQ (sandbox.temporariesLeft(), juce::StringArray());
    }
}

// The helper works with root's rights, so it must not install what another user could have
// altered. Every row spoils the payload in one respect and expects a refusal: by mode bits, by
// owner, by access list, by a link, or by an item that is no ordinary file. Faults deep inside a
// folder item count as much as faults in the item itself.
TEST (InstallRequest, InstallsOnlyFromAPayloadThatRootAloneCouldHavePutThere)
{
    const auto copyProgram = "copy|$P/Korvane-App/lumivale|$D/opt/Lumivale/lumivale";
    const auto copyPresets = "copy|$P/Korvane-App/FactoryPresets|$D/opt/Lumivale/FactoryPresets";

    // needsRoot marks the rows that hand a file to another user or group, which takes root's
    // rights.
    struct Case { const char* name; std::function<void (GuardedSandbox&)> arrange; const char* request; bool needsRoot; };
    // Write rights count even when they have no effect at present. In the masked row 7 & 5 = 5
    // lets nobody write for now, and the request is still refused. Root's group is no exception:
    // with permissions 6 under mask 5, an entry for group 0 is refused here, while the same entry
    // for user 0 is accepted in the first test's table.
    const Case cases[] = {
        { "an item writable by others", [] (auto& s) { ::chmod (s.payload.getChildFile ("Korvane-App/lumivale").getFullPathName().toRawUTF8(), 0666); },
          copyProgram, false },
        { "a payload folder writable by a group", [] (auto& s)
          {
              const auto folder = s.payload.getChildFile ("Korvane-App").getFullPathName();
              // An owner of -1 leaves the owner as it was, so the group and its right to write are
              // the only things changed.
              ASSERT_EQ (::chown (folder.toRawUTF8(), (uid_t) -1, 100), 0);
              ::chmod (folder.toRawUTF8(), 0775);
          }, copyProgram, true },
        { "an item writable by root's group", [] (auto& s)
          {
              const auto item = s.payload.getChildFile ("Korvane-App/lumivale").getFullPathName();
              // Group 0 is root's own group, but its members need not be root, so its right to
              // write is refused like any other group's.
              ASSERT_EQ (::chown (item.toRawUTF8(), (uid_t) -1, 0), 0);
              ::chmod (item.toRawUTF8(), 0664);
          }, copyProgram, true },
        { "an item root's group may write through its access list",
          [] (auto& s) { giveAccessList (s.payload.getChildFile ("Korvane-App/lumivale"), namedGroup, 0, 6, 5); }, copyProgram, false },
        { "an item of another user", [] (auto& s)
          { ASSERT_EQ (::chown (s.payload.getChildFile ("Korvane-App/lumivale").getFullPathName().toRawUTF8(), 65534, 65534), 0); },
          copyProgram, true },
        { "a file deep in a folder item of another user", [] (auto& s)
          { ASSERT_EQ (::chown (s.payload.getChildFile ("Korvane-App/FactoryPresets/Chalk/one.pre").getFullPathName().toRawUTF8(), 65534, 65534), 0); },
          copyPresets, true },
        { "an item that is a link", [] (auto& s) { s.link ("Lumivale/Korvane-App/lumivale", "victim.txt"); }, copyProgram, false },
        { "a link inside a folder item", [] (auto& s) { s.link ("Lumivale/Korvane-App/FactoryPresets/Chalk/two.pre", "victim.txt"); },
          copyPresets, false },
        { "a payload folder that is a link", [] (auto& s)
          {
              // The folder behind the link holds an ordinary file with the expected name. If the
              // link were followed, the copy would find something to install.
              s.file ("other/lumivale", "someone else's program");
              s.payload.getChildFile ("Korvane-App").deleteRecursively();
              s.link ("Lumivale/Korvane-App", "other");
          }, copyProgram, false },
        { "an item another user may write through its access list",
          [] (auto& s) { giveAccessList (s.payload.getChildFile ("Korvane-App/lumivale"), namedUser, 65534, 6, 7); }, copyProgram, false },
        { "an item a group may write through its access list",
          [] (auto& s) { giveAccessList (s.payload.getChildFile ("Korvane-App/lumivale"), namedGroup, 65534, 7, 7); }, copyProgram, false },
        { "a file deep in a folder item that another user may write through its access list",
          [] (auto& s) { giveAccessList (s.payload.getChildFile ("Korvane-App/FactoryPresets/Chalk/one.pre"), namedUser, 65534, 6, 7); },
          copyPresets, false },
        { "a payload folder another user may write through its access list, masked for now",
          [] (auto& s) { giveAccessList (s.payload.getChildFile ("Korvane-App"), namedUser, 65534, 7, 5); }, copyProgram, false },
        { "a pipe that would never end", [] (auto& s)
          {
              s.payload.getChildFile ("Korvane-App/lumivale").deleteFile();
              // Opening a pipe for reading waits until someone opens it for writing. A helper that
              // simply opened the item would hang at this row instead of failing it.
              ASSERT_EQ (::mkfifo (s.payload.getChildFile ("Korvane-App/lumivale").getFullPathName().toRawUTF8(), 0644), 0);
          }, copyProgram, false },
    };

    for (auto& c : cases)
    {
        // Without root the chown calls in these rows would fail, so the rows are passed over; run
        // as an ordinary user, the test covers the remaining ones.
        if (c.needsRoot && geteuid() != 0)
            continue;

        SCOPED_TRACE (c.name);
        GuardedSandbox sandbox;
        // The destination is in place, so a refusal cannot come from a folder that is not there.
        sandbox.folder ("opt/Lumivale");
        c.arrange (sandbox);

        const auto problem = sandbox.perform (requestOf (c.request, sandbox));
        EXPECT_FALSE (problem.empty());
        // The destination was empty before, so a count of zero also rules out a folder copied in
        // part before the fault was found.
        EXPECT_EQ (sandbox.at ("opt/Lumivale").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_TRUE (sandbox.victimsIntact());
    }
}

// Joins the real pieces: the delegate and window of the installer, the process class that talks to
// the helper, and the helper program itself. Only the payload, the locations, the search for hosts
// and the timing are supplied by the test.
TEST (InstallHelperProcess, TheRealHelperInstallsIntoATemporaryPrefix)
{
    InstallerSandbox sandbox;

    // The tests' helper treats the folder it lies in as "/": run a copy of it there.
    const auto helper = sandbox.root.getChildFile ("lumivale-install-helper");
    ASSERT_TRUE (juce::File (LUMIVALE_INSTALL_HELPER).copyFileTo (helper));
    // Set explicitly, so that starting the copy does not depend on the mode bits it received.
    helper.setExecutePermission (true);

    // Has to come before the window, since components need JUCE initialised, and so is also
    // destroyed after it.
    juce::ScopedJuceInitialiser_GUI gui;
    InstallerComponent window;
    auto services = AppDelegateServices();
    services.payloadFolder = sandbox.payload;
    services.locations = sandbox.locations;
    // The helper is started directly with the argument "serve"; nothing stands in front of it to
    // ask for a password, so it runs with the rights of the tests.
    services.createRunner = [&] { return std::make_unique<InstallHelperProcess> (juce::StringArray { helper.getFullPathName(), "serve" }); };
    services.findApplications = [] { return std::vector<FoundApplication>(); };
    services.pause = [] (double) {};
    std::vector<std::function<void()>> pending;
    services.callAfter = [&] (double, std::function<void()> work) { pending.push_back (std::move (work)); };

    // An older install holds a file of the user's: it stays, and the
    // installation still succeeds.
    const auto usersFile = sandbox.locations.applicationsFolder.getChildFile ("FactoryPresets/mine.txt");
    ASSERT_TRUE (usersFile.create().wasOk());

    AppDelegate delegate (window, services);
    delegate.applicationDidFinishLaunching();

    // The first press leads to the licence, the second to the destination step and the third
    // starts the installation. No row is chosen, as row 0 is already selected and no hosts were
    // found.
    for (int i = 0; i < 3; ++i)
        delegate.continueButton();

    for (size_t i = 0; i < pending.size(); ++i)
        pending[i]();

    // On a failure the detail shown in the window is printed, which carries the reason further
    // than the title alone.
    EXPECT_EQ (window.topTextField.getText(), "Success") << window.failedDetail.getText();
    EXPECT_TRUE (usersFile.existsAsFile());
    // The text is that of the sandbox's payload, so the child process has really copied the file
    // into the prefix.
    EXPECT_EQ (sandbox.locations.applicationsFolder.getChildFile ("lumivale").loadFileAsString(), "program");
    EXPECT_TRUE (sandbox.locations.applicationsFolder.getChildFile ("FactoryPresets/Chalk/one.pre").existsAsFile());
    EXPECT_TRUE (sandbox.locations.desktopEntriesFolder.getChildFile ("lumivale.desktop").existsAsFile());
}

TEST (InstallHelperProcess, AnswersRefusalsAndReportsAHelperThatDoesNotStart)
{
    InstallerSandbox sandbox;
    const auto helper = sandbox.root.getChildFile ("lumivale-install-helper");
    ASSERT_TRUE (juce::File (LUMIVALE_INSTALL_HELPER).copyFileTo (helper));
    helper.setExecutePermission (true);

    InstallHelperProcess process ({ helper.getFullPathName(), "serve" });
    ASSERT_TRUE (process.start().wasOk());

    // One helper answers a series of requests. The refusal does not end it, as the mkdir that
    // follows on the same process succeeds.
    const auto refused = process.run ({ "remove", "/" });
    EXPECT_TRUE (refused.failed());
    EXPECT_TRUE (refused.getErrorMessage().contains ("/"));
    EXPECT_TRUE (process.run ({ "mkdir", sandbox.locations.applicationsFolder.getFullPathName() }).wasOk());
    EXPECT_TRUE (sandbox.locations.applicationsFolder.isDirectory());
    // The path lies inside the prefix but is none of the folders the helper may make, so being
    // below its "/" is not enough.
    EXPECT_TRUE (process.run ({ "mkdir", sandbox.root.getChildFile ("elsewhere").getFullPathName() }).failed());
    process.stop();
    // This folder would be permitted, so the failure comes from the helper having been stopped and
    // not from the request.
    EXPECT_TRUE (process.run ({ "mkdir", sandbox.locations.desktopEntriesFolder.getFullPathName() }).failed());

    // Like pkexec when the password is refused: the program ends without "ready".
    struct Case { juce::StringArray command; };
    // A program that ends at once, one that does not exist, a command given by a relative path,
    // and the real helper with an argument other than "serve". start has to report all four rather
    // than leave it to the first request.
    const Case cases[] = { { { "/bin/false" } }, { { "/no/such/program", "serve" } }, { { "relative-helper", "serve" } },
                           { { helper.getFullPathName(), "wrong" } } };

    for (auto& c : cases)
    {
        InstallHelperProcess broken (c.command);
        EXPECT_TRUE (broken.start().failed()) << c.command.joinIntoString (" ");
    }
}

namespace
{
    // A status of -1 means that the child did not start or was ended by a signal; no case expects
    // it.
    struct HelperRun { std::string output; int status = -1; };

    // The helper run on raw bytes: its input a file holding them, its
    // answers read back from another.
    HelperRun runHelperOn (const juce::File& helper, const std::string& input)
    {
        const auto folder = helper.getParentDirectory();
        const auto in = folder.getChildFile ("input"), out = folder.getChildFile ("output");
        // appendData adds to the end of a file, and the tests call this several times on one
        // helper, so the input of the run before has to go first.
        in.deleteFile();
        in.create();   // an empty input too
        in.appendData (input.data(), input.size());

        // Files serve in place of pipes: the whole input is there before the child starts, and it
        // can write as much as it likes with nobody reading. Neither side can end up waiting for
        // the other, even with fields of several thousand bytes.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // Kept in named strings so that the pointers passed on are still valid when the child is
        // spawned.
        const auto inPath = in.getFullPathName().toStdString(), outPath = out.getFullPathName().toStdString();
        posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
        // Truncated on opening, so a short answer is not followed by the tail of a longer one from
        // an earlier run.
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

        const auto path = helper.getFullPathName().toStdString();
        // argv wants pointers to characters that are not const, hence a string of its own here and
        // a cast for the path, which is not modified. The null pointer marks the end of the list.
        std::string serve = "serve";
        char* argv[] = { const_cast<char*> (path.c_str()), serve.data(), nullptr };
        pid_t child = -1;
        HelperRun run;

        // posix_spawn returns the error number itself instead of setting errno, so that is what
        // strerror is given.
        const int spawned = ::posix_spawn (&child, path.c_str(), &actions, nullptr, argv, environ);
        EXPECT_EQ (spawned, 0) << std::strerror (spawned);

        if (spawned == 0)
        {
            int status = 0;
            // A signal can interrupt the wait, so it is taken up again. Once it returns, the child
            // has ended and its output file is complete.
            while (::waitpid (child, &status, 0) < 0 && errno == EINTR) {}
            run.status = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        }

        posix_spawn_file_actions_destroy (&actions);
        // Read as plain bytes with their length, so the comparison sees exactly what the helper
        // wrote, whether or not it is valid text.
        juce::MemoryBlock block;
        out.loadFileAsData (block);
        run.output.assign ((const char*) block.getData(), block.getSize());
        return run;
    }
}

// Two kinds of bad input are told apart by the exit status. A request that can be read but not
// carried out gets an error line, and the helper still ends with 0. One whose fields cannot be
// made out gets an error line and ends with 1, while the requests before it keep their answers.
TEST (InstallHelperProcess, AnswersEveryRequestItCannotReadAndNeverEchoesControlCharacters)
{
    InstallerSandbox sandbox;
    const auto helper = sandbox.root.getChildFile ("lumivale-install-helper");
    ASSERT_TRUE (juce::File (LUMIVALE_INSTALL_HELPER).copyFileTo (helper));
    helper.setExecutePermission (true);

    using namespace std::string_literals;
    // The s suffix keeps the NULs inside the literals, where a plain string would end at the
    // first. The bytes are the two fields with their NULs, then one more NUL: the empty field that
    // closes the request.
    const auto mkdir = "mkdir\0"s + sandbox.locations.applicationsFolder.getFullPathName().toStdString() + "\0\0"s;

    // answers are the lines expected after "ready", and status is the exit status of the helper.
    struct Case { const char* name; std::string input; std::vector<std::string> answers; int status; };
    // The limits are tested on both sides: "x" and 8191 letters make 8192 bytes and pass, 8193 do
    // not; "remove" with a to h makes nine fields against eight. In answers, control characters,
    // bytes that are not UTF-8 and characters that turn the reading direction appear as \x and two
    // digits, while é passes. The backslash becomes \x5c, so an escape cannot be confused with
    // text that was sent. The literal before "evil" is split because the e would otherwise be read
    // as a further digit of \xae.
    const Case cases[] = {
        { "no request", "", {}, 0 },
        { "one request", mkdir, { "ok" }, 0 },
        { "a field over the limit", mkdir + "mkdir\0"s + std::string (8193, 'a') + "\0\0"s,
          { "ok", "error malformed request: a field longer than 8192 bytes" }, 1 },
        { "a field at the limit", "x"s + std::string (8191, 'a') + "\0\0"s, { "error unknown request: x" + std::string (8191, 'a') }, 0 },
        { "more than eight fields", "remove\0a\0b\0c\0d\0e\0f\0g\0h\0\0"s, { "error malformed request: more than 8 fields" }, 1 },
        { "a last field without its NUL", mkdir + "mkdir\0/opt"s, { "ok", "error malformed request: the input ends inside it" }, 1 },
        { "a request without its ending field", "mkdir\0/opt\0"s, { "error malformed request: the input ends inside it" }, 1 },
        { "control characters in an unknown request", "\x1b[2J\r\x7f\xc2\x9b\xff\\\0\0"s,
          { "error unknown request: \\x1b[2J\\x0d\\x7f\\xc2\\x9b\\xff\\x5c" }, 0 },
        { "a control character in a path", "mkdir\0/opt/\nLumivale\0\0"s, { "error not a plain absolute path: /opt/\\x0aLumivale" }, 0 },
        { "text that is not ASCII passes", "entfernen\xc3\xa9\0\0"s, { "error unknown request: entfernen\xc3\xa9" }, 0 },
        { "bytes that are not UTF-8", "x\xff\x80\x80\0\0"s, { "error unknown request: x\\xff\\x80\\x80" }, 0 },
        { "a right-to-left override and an isolate", "x\xe2\x80\xae" "evil\xe2\x81\xa6\0\0"s,
          { "error unknown request: x\\xe2\\x80\\xaeevil\\xe2\\x81\\xa6" }, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto run = runHelperOn (helper, c.input);
        // The helper announces itself before it has read anything, so this line is expected even
        // when there is no request.
        std::string expected = "ready\n";

        for (auto& answer : c.answers)
            expected += answer + "\n";

        // The whole output is compared, so an answer too many, one out of order or a stray control
        // character fails the row.
        EXPECT_EQ (run.output, expected);
        EXPECT_EQ (run.status, c.status);
    }
}

// The record of what was installed keeps one path a line: a payload name
// holding a line break is refused before anything is copied, so the record
// never names two foreign files in its place, and a later removal leaves
// files someone else put at those names.
TEST (InstallHelperProcess, RefusesAPayloadNameThatHoldsALineBreak)
{
    InstallerSandbox sandbox;
    const auto helper = sandbox.root.getChildFile ("lumivale-install-helper");
    ASSERT_TRUE (juce::File (LUMIVALE_INSTALL_HELPER).copyFileTo (helper));
    helper.setExecutePermission (true);
    sandbox.write ("Korvane-App/FactoryPresets/Chalk/one.pre", "preset");
    // In a record with one path a line this single name would read as two, x and mine.txt.
    sandbox.write ("Korvane-App/FactoryPresets/x\nmine.txt", "ours");

    using namespace std::string_literals;
    // Builds one request as the helper reads it, with a NUL after each field and another at the
    // end for the empty field that closes it. Requests built this way can be joined, and the
    // helper answers them in turn.
    const auto request = [] (std::initializer_list<juce::String> fields)
    {
        std::string bytes;

        for (const auto& field : fields)
            bytes += field.toStdString() + "\0"s;

        return bytes + "\0"s;
    };
    const auto payload = sandbox.payload.getChildFile ("Korvane-App/FactoryPresets").getFullPathName();
    const auto installed = sandbox.locations.applicationsFolder.getChildFile ("FactoryPresets");
    const auto copy = request ({ "copy", payload, installed.getFullPathName() });

    // The mkdir travels in the same input, and its "ok" shows that the refusal belongs to the copy
    // and not to a destination that was not there.
    const auto refused = runHelperOn (helper, request ({ "mkdir", sandbox.locations.applicationsFolder.getFullPathName() }) + copy);
    EXPECT_EQ (refused.output, "ready\nok\nerror the payload holds a name with a control character: " + payload.toStdString()
                                   + "/x\\x0amine.txt\n");
    // The folder also holds Chalk/one.pre, which has nothing wrong with it; it must not arrive
    // either, so the names are checked before the first file is written.
    EXPECT_FALSE (installed.exists()) << "nothing is copied";

    // The steps that broke the record: an upgrade without that file, files
    // of someone else's at the two names its line break made, a removal.
    ASSERT_TRUE (sandbox.payload.getChildFile ("Korvane-App/FactoryPresets/x\nmine.txt").deleteFile());
    // The bytes of the request are the same as before. Only the payload has changed, so it was the
    // name that stood in the way.
    EXPECT_EQ (runHelperOn (helper, copy).output, "ready\nok\n");
    ASSERT_TRUE (installed.getChildFile ("x").replaceWithText ("someone else's"));
    ASSERT_TRUE (installed.getChildFile ("mine.txt").replaceWithText ("someone else's"));

    // Named in the order the folder lists them.
    const auto removal = juce::String (runHelperOn (helper, request ({ "remove", installed.getFullPathName() })).output);
    // The removal succeeds and says what it leaves, as neither file is in the record or the
    // payload.
    EXPECT_TRUE (removal.startsWith ("ready\nok what Lumivale did not install is left in place: ")) << removal;
    // Two names are joined by "and". x may come first or last, so it is looked for on either side
    // of that word; the line break after the second form makes sure that the path ends there.
    EXPECT_TRUE (removal.contains (installed.getChildFile ("x").getFullPathName() + " and ")
                 || removal.contains (" and " + installed.getChildFile ("x").getFullPathName() + "\n")) << removal;
    EXPECT_TRUE (removal.contains (installed.getChildFile ("mine.txt").getFullPathName())) << removal;
    EXPECT_TRUE (installed.getChildFile ("x").existsAsFile());
    EXPECT_TRUE (installed.getChildFile ("mine.txt").existsAsFile());
    // The payload's own folder has gone, so the removal did its work around the two files and did
    // not simply stop at them.
    EXPECT_FALSE (installed.getChildFile ("Chalk").exists());
}
