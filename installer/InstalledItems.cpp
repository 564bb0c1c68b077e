/*
 * Works out which paths make up an installed item and keeps that list in a record file inside the
 * item's folder. listPayloadItem() walks one payload item and collects the paths of everything
 * below it, relative to the item. writeRecord() stores such a set, one path a line, and
 * readRecord() loads it back, checking the file and each line before believing it. All three work
 * from an open folder's descriptor and return an empty string on success. The two that collect
 * paths add to the caller's set and do not clear it first.
 */
#include "InstalledItems.h"
#include "PayloadCopy.h"
#include "foundation/TemporaryName.h"
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    // Far beyond any install: a larger payload or record is refused, not walked.
    constexpr size_t mostItems = 100000;
    // 16 << 20 is 16777216 bytes, or 16 MiB.
    constexpr off_t mostRecordBytes = 16 << 20;
    constexpr int deepestItem = 64;

    // Collects into the caller's set and reports through the caller's problem text, both held by
    // reference and shared by every level of the recursion. The problem must be empty when a walk
    // begins, since walk() takes any text in it as a failure.
    class PayloadWalk
    {
    public:
        PayloadWalk (const std::vector<uid_t>& payloadOwners, std::set<std::string>& found, std::string& problemText)
            : owners (payloadOwners), paths (found), problem (problemText)
        {
        }

        PinnedFolder enter (const PinnedFolder& folder, const std::string& name) const
        {
            const auto& trustedOwners = owners;
            // Opens an existing subfolder: with false nothing is created, so the mode 0 has no
            // effect. The check runs on the opened descriptor, so what is checked is what is then
            // walked.
            return folder.descend ({ name }, false, 0, problem, [&trustedOwners] (int fd, const struct stat& info, const std::string& path)
            {
                return PayloadCopy::checkTrusted (fd, info, path, trustedOwners);
            });
        }

        // For an item holding "icons/a.png" the set receives "icons" and "icons/a.png": folders
        // are listed as well as files. The prefix is empty at the top and "icons/" one level down.
        bool walk (const PinnedFolder& folder, const std::string& prefix, int depth)
        {
            const auto names = folder.names (problem);

            if (! problem.empty())
                return false;

            for (const auto& name : names)
            {
                const auto path = prefix + name;
                struct stat info {};

                if (::fstatat (folder.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                    return fail (PinnedFolder::failure ("cannot look at", PinnedFolder::join (folder.getPath(), name), errno));

                if (S_ISLNK (info.st_mode))
                    return fail ("the payload holds a symbolic link: " + PinnedFolder::join (folder.getPath(), name));

                // The record keeps one path a line: a name that a line break
                // would split there is refused, not recorded as two.
                if (PinnedFolder::holdsControlCharacter (name))
                    return fail ("the payload holds a name with a control character: " + PinnedFolder::join (folder.getPath(), name));

                paths.insert (path);

                // Counts the whole set, including paths the caller had in it before. Exactly
                // 100000 pass.
                if (paths.size() > mostItems)
                    return fail ("the payload holds more than " + std::to_string (mostItems) + " items");

                if (! S_ISDIR (info.st_mode))
                    continue;

                // Each level keeps its folder open while the ones below are walked, so this also
                // limits the descriptors and stack in use.
                if (depth >= deepestItem)
                    return fail ("folders nested too deeply in " + folder.getPath());

                const auto child = enter (folder, name);

                if (! child.isOpen() || ! walk (child, path + "/", depth + 1))
                    return false;
            }

            return true;
        }

    private:
        bool fail (const std::string& why)
        {
            problem = why;
            return false;
        }

        const std::vector<uid_t>& owners;
        std::set<std::string>& paths;
        std::string& problem;
    };

    // A path a record may hold: plain names below the item, no way out of it.
    bool isPlainRelativePath (const std::string& line)
    {
        std::vector<std::string> steps;
        return ! line.empty() && line.front() != '/' && PinnedFolder::splitPlainPath ("/" + line, steps);
    }
}

std::string InstalledItems::listPayloadItem (const PinnedFolder& payload, const std::string& name, const std::vector<uid_t>& owners,
                                             std::set<std::string>& paths)
{
    std::string problem;
    const auto path = PinnedFolder::join (payload.getPath(), name);
    struct stat info {};

    if (::fstatat (payload.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return PinnedFolder::failure ("cannot look at", path, errno);

    if (S_ISLNK (info.st_mode))
        return "the payload holds a symbolic link: " + path;

    // A single file has nothing below it, so it adds no paths and succeeds.
    if (! S_ISDIR (info.st_mode))
        return {};

    PayloadWalk walk (owners, paths, problem);
    const auto folder = walk.enter (payload, name);

    // When the folder cannot be entered, the reason is already in problem and is returned below.
    if (folder.isOpen())
        walk.walk (folder, "", 0);

    return problem;
}

std::string InstalledItems::readRecord (const PinnedFolder& item, std::set<std::string>& paths)
{
    const auto path = PinnedFolder::join (item.getPath(), recordName);
    // O_NONBLOCK keeps a named pipe in the record's place from stalling the open; the regular-file
    // check below then refuses it. O_NOFOLLOW turns a link into ELOOP.
    const int fd = ::openat (item.descriptor(), recordName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

    // An item without a record is no error: the caller's set stays as it was.
    if (fd < 0)
        return errno == ENOENT ? std::string()
                               : errno == ELOOP ? "the record " + path + " is a symbolic link"
                                                : PinnedFolder::failure ("cannot open the record", path, errno);

    struct stat info {};
    std::string text, why;

    // Looks at the open descriptor, not the name, so the file that is checked is the one that is
    // read. The mask 022 picks the write bits of group and others.
    if (::fstat (fd, &info) != 0)
        why = PinnedFolder::failure ("cannot look at the record", path, errno);
    else if (! S_ISREG (info.st_mode))
        why = "the record " + path + " is not a regular file";
    else if (info.st_uid != ::geteuid() || (info.st_mode & 022) != 0)
        why = "the record " + path + " was not written by the install helper";
    else if (info.st_size > mostRecordBytes)
        why = "the record " + path + " is too large";
    else
        text.resize ((size_t) info.st_size);

    // Reads exactly the size seen by fstat. An early end means the file shrank meanwhile, and a
    // partial list must not be used.
    for (size_t done = 0; why.empty() && done < text.size();)
    {
        const auto got = ::read (fd, text.data() + done, text.size() - done);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            why = "the record " + path + " changed while it was read";
        else
            done += (size_t) got;
    }

    ::close (fd);

    if (! why.empty())
        return why;

    // Gathered apart, so that a bad line late in the file leaves the caller's paths untouched.
    std::set<std::string> recorded;

    for (size_t start = 0; start < text.size();)
    {
        // "icons\nicons/a.png\n" gives a first line from 0 to 5, and the next starts at 6. Every
        // line needs its line break, so a record cut off in the middle is refused, while an empty
        // one is valid and adds nothing.
        const auto end = text.find ('\n', start);

        if (end == std::string::npos)
            return "the record " + path + " ends inside a line";

        const auto line = text.substr (start, end - start);

        if (! isPlainRelativePath (line) || recorded.size() >= mostItems)
            return "the record " + path + " holds a line that is no path inside its folder";

        recorded.insert (line);
        start = end + 1;
    }

    paths.insert (recorded.begin(), recorded.end());
    return {};
}

std::string InstalledItems::writeRecord (const PinnedFolder& item, const std::set<std::string>& paths)
{
    std::string text;

    for (const auto& path : paths)
        text += path + "\n";

    // The text goes to a temporary file that then replaces the record by a rename within the same
    // folder, so a reader finds either the old record or the complete new one.
    const auto temporary = TemporaryName::forTarget (recordName);
    const auto path = PinnedFolder::join (item.getPath(), recordName);
    const int fd = ::openat (item.descriptor(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

    if (fd < 0)
        return PinnedFolder::failure ("cannot write the record", path, errno);

    // The mode given to openat is narrowed by the umask; this sets it exactly. 0644 also has none
    // of the write bits that readRecord() refuses.
    bool written = ::fchmod (fd, 0644) == 0;

    for (size_t done = 0; written && done < text.size();)
    {
        const auto wrote = ::write (fd, text.data() + done, text.size() - done);

        if (wrote < 0 && errno == EINTR)
            continue;

        written = wrote > 0;
        done += written ? (size_t) wrote : 0;
    }

    // Flushed before the rename, so that after a crash the record's name does not lead to data
    // that never reached the disk.
    written = written && ::fsync (fd) == 0;
    // Saved at once, because close may change errno.
    const int error = errno;
    ::close (fd);

    if (written && ::renameat (item.descriptor(), temporary.c_str(), item.descriptor(), recordName) == 0)
        return {};

    // If written is still true, it was the rename that failed and errno is its own; otherwise the
    // saved value applies. The message is built before unlinkat can overwrite errno.
    const auto problem = PinnedFolder::failure ("cannot write the record", path, written ? errno : error);
    ::unlinkat (item.descriptor(), temporary.c_str(), 0);
    return problem;
}
