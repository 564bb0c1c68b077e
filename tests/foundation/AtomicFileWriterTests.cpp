/*
 * Tests a writer that puts new contents into a temporary beside the target and replaces the target
 * when the write succeeds. Success is an empty string and failure a message naming the folder. The
 * failure cases share one loop that arranges a fault, writes, and checks that the old file
 * survived and no temporary remains. The sweep tests age files by hand to show which leftovers are
 * removed, and the last test fixes the naming pattern that the sweep relies on.
 */
#include "TestEnvironment.h"
#include "foundation/AtomicFileWriter.h"
#include "foundation/TemporaryName.h"
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace lumivale::test;

namespace
{
    // Picks a name not yet in use, so the failure cases, which all ask for "fail", each get an
    // empty folder of their own.
    juce::File freshFolder (const juce::String& name)
    {
        auto folder = scratchFolder().getNonexistentChildFile ("atomic-" + name, "", false);
        folder.createDirectory();
        return folder;
    }

    // Looks at folders as well as files, directly inside the folder and not below it. Hidden
    // entries are included, which matters because temporary names start with a dot.
    juce::StringArray temporariesIn (const juce::File& folder)
    {
        juce::StringArray found;

        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            if (TemporaryName::isTemporaryName (f.getFileName().toStdString()))
                found.add (f.getFileName());

        return found;
    }

    // Sets both the access and the modification time. lutimes acts on a link itself rather than on
    // the file it points to.
    void makeOld (const juce::File& file, int secondsAgo)
    {
        const timeval then[2] = { { time (nullptr) - secondsAgo, 0 }, { time (nullptr) - secondsAgo, 0 } };
        ASSERT_EQ (::lutimes (file.getFullPathName().toRawUTF8(), then), 0);
    }

    // Writes fail with EFBIG past this many bytes while it lives.
    struct FileSizeLimit
    {
        explicit FileSizeLimit (rlim_t bytes)
        {
            ::getrlimit (RLIMIT_FSIZE, &saved);
            // Passing the limit raises SIGXFSZ, which by default ends the process. It is ignored
            // before the limit is lowered, so that the write returns an error instead.
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            // Just the soft limit drops; keeping the hard limit is what allows the destructor to
            // raise it again without privileges.
            rlimit limit { bytes, saved.rlim_max };
            ::setrlimit (RLIMIT_FSIZE, &limit);
        }

        ~FileSizeLimit()
        {
            ::setrlimit (RLIMIT_FSIZE, &saved);
            // The limit has been lifted by now, so no write can meet the old handler while the
            // small limit still applies.
            std::signal (SIGXFSZ, previousHandler);
        }

        rlimit saved {};
        void (*previousHandler) (int) = nullptr;
    };
}

TEST (AtomicFileWriter, ReplacesTheWholeFileAndKeepsItsPermissions)
{
    const auto folder = freshFolder ("replace");
    const auto target = folder.getChildFile ("picture.png");
    ASSERT_TRUE (target.replaceWithText ("old"));
    ::chmod (target.getFullPathName().toRawUTF8(), 0640);

    EXPECT_EQ (AtomicFileWriter::writeBytes (target, "new contents", 12), "");
    EXPECT_EQ (target.loadFileAsString(), "new contents");

    struct stat info {};
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions and special bits.
    EXPECT_EQ (info.st_mode & 07777, 0640u);

    // A stream that seeks back to fill in a length, as some writers do.
    EXPECT_EQ (AtomicFileWriter::write (target, [] (juce::OutputStream& out)
    {
        // Holds the place of the length: 4 bytes here and 100000 after it put the end at 100004,
        // the number written back at position 0.
        out.writeInt (0);
        out.write (juce::String::repeatedString ("x", 100000).toRawUTF8(), 100000);
        const auto end = out.getPosition();
        return out.setPosition (0) && out.writeInt ((int) end) && out.setPosition (end);
    }), "");

    EXPECT_EQ (target.getSize(), 100004);
    EXPECT_EQ (juce::FileInputStream (target).readInt(), 100004);
    EXPECT_EQ (temporariesIn (folder), juce::StringArray());
}

TEST (AtomicFileWriter, AFailedWriteRemovesItsTemporaryAndLeavesTheOldFile)
{
    const auto big = juce::String::repeatedString ("0123456789", 100000);   // 1 MB

    struct Case
    {
        const char* name;
        std::function<juce::File (const juce::File& folder)> target;   // arranges the failure
        std::function<juce::String (const juce::File&)> write;
    };

    // length() counts characters, which equals the byte count here because the text is plain
    // ASCII.
    const auto writeBig = [&big] (const juce::File& f)
    {
        return AtomicFileWriter::writeBytes (f, big.toRawUTF8(), (size_t) big.length());
    };

    const Case cases[] = {
        { "a folder that is not there", [] (const juce::File& folder) { return folder.getChildFile ("missing/picture.png"); }, writeBig },
        { "a file where its folder should be", [] (const juce::File& folder)
          {
              folder.getChildFile ("plain").replaceWithText ("a file");
              return folder.getChildFile ("plain/picture.png");
          }, writeBig },
        { "a folder in the target's place", [] (const juce::File& folder)
          {
              folder.getChildFile ("picture.png").createDirectory();
              // The file inside lets the loop check that the folder and its contents are still
              // there after the failed write.
              folder.getChildFile ("picture.png/inside.txt").replaceWithText ("kept");
              return folder.getChildFile ("picture.png");
          }, writeBig },
        { "a folder that cannot be written in", [] (const juce::File& folder)
          {
              // Root writes anywhere it may change the mode: sysfs refuses it all the same.
              if (::geteuid() == 0)
                  return juce::File ("/sys/lumivale-atomic-test.png");

              const auto locked = folder.getChildFile ("locked");
              locked.createDirectory();
              // The existing file can still be read in a folder of mode 0555, so the loop can
              // compare it afterwards, but no new entry can be made beside it.
              locked.getChildFile ("picture.png").replaceWithText ("old");
              ::chmod (locked.getFullPathName().toRawUTF8(), 0555);
              return locked.getChildFile ("picture.png");
          }, writeBig },
        { "a writer that stops half way", [] (const juce::File& folder)
          {
              folder.getChildFile ("picture.png").replaceWithText ("old");
              return folder.getChildFile ("picture.png");
          }, [] (const juce::File& f)
          {
              // Some bytes are already written when the callback returns false, so a partly filled
              // temporary has to be thrown away.
              return AtomicFileWriter::write (f, [] (juce::OutputStream& out) { out.writeString ("half"); return false; });
          } },
        { "a disk that takes no more", [] (const juce::File& folder)
          {
              folder.getChildFile ("picture.png").replaceWithText ("old");
              return folder.getChildFile ("picture.png");
          }, [&writeBig] (const juce::File& f)
          {
              // The limit holds for the whole process, so it lives just for this one write. 4096
              // bytes is far below the 1 MB being written.
              FileSizeLimit limit (4096);
              return writeBig (f);
          } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = freshFolder ("fail");
        const auto target = c.target (folder);
        // False where the target is missing or is a folder; then there is no old text to compare.
        const bool hadFile = target.existsAsFile();
        const auto before = hadFile ? target.loadFileAsString() : juce::String();

        const auto problem = c.write (target);
        EXPECT_TRUE (problem.isNotEmpty());
        EXPECT_TRUE (problem.contains (target.getParentDirectory().getFullPathName())) << problem;

        if (hadFile)
        {
            EXPECT_EQ (target.loadFileAsString(), before);
        }

        if (target.isDirectory())
        {
            EXPECT_EQ (target.getChildFile ("inside.txt").loadFileAsString(), "kept");
        }

        // Looks where the temporary would have been made, which is not always the case's own
        // folder. The chmod after it makes the locked folder writable again; in the other cases it
        // finds nothing to change and its result is ignored.
        EXPECT_EQ (temporariesIn (target.getParentDirectory()), juce::StringArray());
        ::chmod (folder.getChildFile ("locked").getFullPathName().toRawUTF8(), 0755);
    }
}

TEST (AtomicFileWriter, SweepsOnlyItsOwnStaleTemporariesThatNobodyHolds)
{
    const auto folder = freshFolder ("sweep");
    const auto file = [&folder] (const juce::String& name, int secondsAgo)
    {
        const auto f = folder.getChildFile (name);
        f.replaceWithText ("leftover");
        // Has to come after the text is written, since writing sets the modification time to now.
        makeOld (f, secondsAgo);
        return f;
    };

    const auto staleName = TemporaryName::forTarget ("picture.png");
    const auto stale = file (staleName, 3600);
    const auto fresh = file (TemporaryName::forTarget ("picture.png"), 10);
    const auto held = file (TemporaryName::forTarget ("other.png"), 3600);
    const auto notOurs = file ("out_temp1a2b3c.png", 3600);
    // Has the right shape apart from its ending of three characters where six are needed, so its
    // age must not matter.
    const auto almost = file (".picture.png.lumivale-tmp-abc", 3600);
    const auto folderNamedLikeOurs = folder.getChildFile (TemporaryName::forTarget ("folder"));
    folderNamedLikeOurs.createDirectory();
    const auto linkNamedLikeOurs = folder.getChildFile (TemporaryName::forTarget ("link"));
    ASSERT_EQ (::symlink (notOurs.getFullPathName().toRawUTF8(), linkNamedLikeOurs.getFullPathName().toRawUTF8()), 0);

    // A writer still at work holds its temporary locked.
    const int writer = ::open (held.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    // flock locks belong to the open file, not the process, so the sweep meets this lock although
    // it runs in the same process.
    ASSERT_EQ (::flock (writer, LOCK_EX), 0);

    // The result is the number removed: stale alone is ours, old enough and not locked.
    EXPECT_EQ (AtomicFileWriter::sweepStaleTemporaries (folder), 1);
    EXPECT_FALSE (stale.exists());

    for (const auto& kept : { fresh, held, notOurs, almost, folderNamedLikeOurs })
        EXPECT_TRUE (kept.exists()) << kept.getFileName();

    // Asks about the link itself, where exists() would follow it to the file it points to.
    EXPECT_TRUE (linkNamedLikeOurs.isSymbolicLink());
    ::close (writer);

    // The first write into a folder sweeps it.
    const auto other = freshFolder ("sweep-on-write");
    const auto leftover = other.getChildFile (TemporaryName::forTarget ("picture.png"));
    leftover.replaceWithText (juce::String::repeatedString ("x", 1000));
    makeOld (leftover, 3600);
    EXPECT_EQ (AtomicFileWriter::writeBytes (other.getChildFile ("picture.png"), "new", 3), "");
    EXPECT_FALSE (leftover.exists());
}

TEST (AtomicFileWriter, TemporaryNamesAreOursAndFitAFolder)
{
    EXPECT_EQ (TemporaryName::forTarget ("out.png", "a8Kx2Q"), ".out.png.lumivale-tmp-a8Kx2Q");

    // 240 + 2 + 20 = 262 bytes. The leading dot, the 14-byte marker and the six characters take 21
    // more, so at most 234 bytes of the name fit within 255.
    const auto longName = std::string (240, 'a') + "\xc3\xa9" + std::string (20, 'b');
    const auto shortened = TemporaryName::forTarget (longName);
    EXPECT_LE (shortened.size(), 255u);
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (shortened.c_str(), (int) shortened.size()));

    struct Case { const char* name; bool ours; };
    const Case cases[] = {
        { ".out.png.lumivale-tmp-a8Kx2Q", true },
        { ".x.lumivale-tmp-000000", true },
        { "out.png.lumivale-tmp-a8Kx2Q", false },     // not hidden
        { ".out.png.lumivale-tmp-a8Kx2", false },     // five characters
        { ".out.png.lumivale-tmp-a8Kx2-", false },
        { ".lumivale-tmp-a8Kx2Q", false },             // no target's name
        { "out_temp1a2b3c.png", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (TemporaryName::isTemporaryName (c.name), c.ours) << c.name;

    // A shortened name must still be recognised, or the sweep would leave such files behind.
    EXPECT_TRUE (TemporaryName::isTemporaryName (shortened));
}
