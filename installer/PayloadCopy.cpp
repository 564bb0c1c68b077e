#include "PayloadCopy.h"
#include "InstalledItems.h"
#include "foundation/TemporaryName.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
    constexpr int maximumDepth = 64;
    // Installed items keep their owner's bits only: never set-id, never
    // writable by group or others.
    constexpr mode_t installedModeBits = 0755;

    struct Descriptor
    {
        explicit Descriptor (int d) : fd (d) {}
        ~Descriptor() { if (fd >= 0) ::close (fd); }
        Descriptor (const Descriptor&) = delete;
        Descriptor& operator= (const Descriptor&) = delete;
        int fd;
    };

    // The access list as the kernel stores it in its attribute: a 32-bit
    // version 2, then entries of a 16-bit tag, 16-bit permissions and a
    // 32-bit user or group id, all little-endian.
    constexpr const char* accessListAttribute = "system.posix_acl_access";
    constexpr uint32_t accessListVersion = 2;
    constexpr uint16_t namedUserTag = 0x02, owningGroupTag = 0x04, namedGroupTag = 0x08;
    constexpr uint16_t writePermission = 0x02;
    constexpr ssize_t maximumAccessListBytes = 4 + 8 * 4096;

    uint32_t littleEndian (const uint8_t* bytes, int count)
    {
        uint32_t value = 0;

        for (int i = count; --i >= 0;)
            value = (value << 8) | bytes[i];

        return value;
    }

    // Empty when no entry of the descriptor's access list lets anyone but
    // the user root write (the mode's bits are checked apart); a list that
    // cannot be read is refused, not passed.
    std::string checkAccessList (int fd, const std::string& path)
    {
        const auto refused = "the installer's files must be writable by root alone: " + path
                              + " lets others write through its access list";
        const auto size = ::fgetxattr (fd, accessListAttribute, nullptr, 0);

        if (size < 0)
            return errno == ENODATA || errno == ENOTSUP ? std::string() : PinnedFolder::failure ("cannot read the access list of", path, errno);

        if (size > maximumAccessListBytes)
            return refused;

        std::vector<uint8_t> bytes ((size_t) size);
        const auto got = ::fgetxattr (fd, accessListAttribute, bytes.data(), bytes.size());

        if (got < 0)
            return PinnedFolder::failure ("cannot read the access list of", path, errno);

        if (got < 4 || (got - 4) % 8 != 0 || littleEndian (bytes.data(), 4) != accessListVersion)
            return "cannot read the access list of " + path;

        for (ssize_t at = 4; at < got; at += 8)
        {
            const auto tag = (uint16_t) littleEndian (bytes.data() + at, 2);
            const auto permissions = (uint16_t) littleEndian (bytes.data() + at + 2, 2);
            const auto id = littleEndian (bytes.data() + at + 4, 4);

            if ((permissions & writePermission) == 0)
                continue;

            // The list's mask is not weighed: an entry that names someone
            // with write is refused even while the mask withholds it. Root
            // is only a user: a group, root's own included, may hold others.
            if ((tag == namedUserTag && id != 0) || tag == namedGroupTag || tag == owningGroupTag)
                return refused;
        }

        return {};
    }

    // Opens a payload entry and checks it through the descriptor it gives.
    int openTrusted (int folder, const std::string& name, const std::string& path, const std::vector<uid_t>& owners,
                     struct stat& info, std::string& problem)
    {
        const int fd = ::openat (folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

        if (fd < 0)
        {
            problem = errno == ELOOP ? "the payload holds a symbolic link: " + path : PinnedFolder::failure ("cannot open", path, errno);
            return -1;
        }

        if (::fstat (fd, &info) != 0)
            problem = PinnedFolder::failure ("cannot look at", path, errno);
        else
            problem = PayloadCopy::checkTrusted (fd, info, path, owners);

        if (! problem.empty())
        {
            ::close (fd);
            return -1;
        }

        return fd;
    }

    // The copy's mode bits from its source's, and its contents on the disk.
    bool finish (int target, const struct stat& source, const std::string& targetPath, std::string& problem)
    {
        if (::fchmod (target, source.st_mode & installedModeBits) == 0 && ::fsync (target) == 0)
            return true;

        problem = PinnedFolder::failure ("cannot finish", targetPath, errno);
        return false;
    }

    bool copyFile (int source, const struct stat& info, const std::string& sourcePath, int folder,
                   const std::string& name, const std::string& targetPath, std::string& problem)
    {
        Descriptor target (::openat (folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));

        if (target.fd < 0)
        {
            problem = PinnedFolder::failure ("cannot make", targetPath, errno);
            return false;
        }

        char buffer[65536];
        off_t copied = 0;

        for (;;)
        {
            const auto got = ::read (source, buffer, sizeof (buffer));

            if (got < 0 && errno == EINTR)
                continue;

            if (got < 0)
            {
                problem = PinnedFolder::failure ("cannot read", sourcePath, errno);
                return false;
            }

            if (got == 0)
                break;

            for (ssize_t done = 0; done < got;)
            {
                const auto written = ::write (target.fd, buffer + done, (size_t) (got - done));

                if (written < 0 && errno == EINTR)
                    continue;

                if (written <= 0)
                {
                    problem = PinnedFolder::failure ("cannot write", targetPath, written < 0 ? errno : ENOSPC);
                    return false;
                }

                done += written;
            }

            copied += got;
        }

        if (copied != info.st_size)
        {
            problem = sourcePath + " changed while it was copied";
            return false;
        }

        return finish (target.fd, info, targetPath, problem);
    }

    bool copyFolderContents (int source, const std::string& sourcePath, int folder, const std::string& targetPath,
                             const std::vector<uid_t>& owners, int depth, std::string& problem);

    // One payload entry, already opened and checked, copied as `name` into folder.
    bool copyEntry (int source, const struct stat& info, const std::string& sourcePath, int folder,
                    const std::string& name, const std::string& targetPath, const std::vector<uid_t>& owners,
                    int depth, std::string& problem)
    {
        if (S_ISREG (info.st_mode))
            return copyFile (source, info, sourcePath, folder, name, targetPath, problem);

        if (depth >= maximumDepth)
        {
            problem = "folders nested too deeply in " + sourcePath;
            return false;
        }

        if (::mkdirat (folder, name.c_str(), 0700) != 0)
        {
            problem = PinnedFolder::failure ("cannot make", targetPath, errno);
            return false;
        }

        Descriptor made (::openat (folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));

        if (made.fd < 0)
        {
            problem = PinnedFolder::failure ("cannot open", targetPath, errno);
            return false;
        }

        return copyFolderContents (source, sourcePath, made.fd, targetPath, owners, depth + 1, problem)
            && finish (made.fd, info, targetPath, problem);
    }

    // The names in a payload folder, "." and ".." left out.
    bool listFolder (int source, const std::string& sourcePath, std::vector<std::string>& names, std::string& problem)
    {
        DIR* listing = ::fdopendir (::dup (source));

        if (listing == nullptr)
        {
            problem = PinnedFolder::failure ("cannot list", sourcePath, errno);
            return false;
        }

        for (const dirent* entry; (entry = ::readdir (listing)) != nullptr;)
            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                names.emplace_back (entry->d_name);

        ::closedir (listing);
        return true;
    }

    bool copyFolderContents (int source, const std::string& sourcePath, int folder, const std::string& targetPath,
                             const std::vector<uid_t>& owners, int depth, std::string& problem)
    {
        std::vector<std::string> names;

        if (! listFolder (source, sourcePath, names, problem))
            return false;

        for (const auto& name : names)
        {
            struct stat info {};
            const auto childPath = PinnedFolder::join (sourcePath, name);
            Descriptor child (openTrusted (source, name, childPath, owners, info, problem));

            if (child.fd < 0
                 || ! copyEntry (child.fd, info, childPath, folder, name, PinnedFolder::join (targetPath, name), owners, depth, problem))
                return false;
        }

        return true;
    }

    // Puts the finished temporary in place of `name`.
    bool putInPlace (const PinnedFolder& into, const std::string& temporary, const std::string& name, std::string& problem)
    {
        const int fd = into.descriptor();
        const auto targetPath = PinnedFolder::join (into.getPath(), name);

        if (::renameat2 (fd, temporary.c_str(), fd, name.c_str(), RENAME_NOREPLACE) == 0)
            return true;

        if (errno != EEXIST && errno != EINVAL)
        {
            problem = PinnedFolder::failure ("cannot put in place", targetPath, errno);
            return false;
        }

        struct stat existing {};

        // A folder in the way goes only while empty: what it holds is not
        // ours to remove.
        if (::fstatat (fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR (existing.st_mode)
             && ::unlinkat (fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        {
            problem = errno == ENOTEMPTY || errno == EEXIST
                        ? targetPath + " is a folder that holds what Lumivale did not install, so it is left in place"
                        : PinnedFolder::failure ("cannot remove", targetPath, errno);
            return false;
        }

        // A file or a link there is replaced itself, never followed; a
        // folder of ours takes its place once it is gone.
        if (::renameat (fd, temporary.c_str(), fd, name.c_str()) != 0)
        {
            if (errno != ENOTDIR || ::unlinkat (fd, name.c_str(), 0) != 0
                 || ::renameat (fd, temporary.c_str(), fd, name.c_str()) != 0)
            {
                problem = PinnedFolder::failure ("cannot put in place", targetPath, errno);
                return false;
            }
        }

        return true;
    }

    // One payload entry, opened and checked, put in place as `name` in
    // `into`: a folder where one is already is filled item by item, so that
    // what else it holds stays; anything else is copied aside and renamed
    // over what is there.
    bool placeEntry (int source, const struct stat& info, const std::string& sourcePath, const PinnedFolder& into,
                     const std::string& name, const std::vector<uid_t>& owners, int depth, std::string& problem)
    {
        struct stat existing {};

        if (! S_ISDIR (info.st_mode) || ::fstatat (into.descriptor(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0
             || ! S_ISDIR (existing.st_mode))
        {
            const auto temporary = TemporaryName::forTarget (name);

            if (copyEntry (source, info, sourcePath, into.descriptor(), temporary, PinnedFolder::join (into.getPath(), temporary),
                           owners, depth, problem)
                 && putInPlace (into, temporary, name, problem))
                return true;

            std::string ignored;
            into.removeItem (temporary, ignored);
            return false;
        }

        if (depth >= maximumDepth)
        {
            problem = "folders nested too deeply in " + sourcePath;
            return false;
        }

        const auto folder = into.descend ({ name }, false, 0, problem);
        std::vector<std::string> names;

        if (! folder.isOpen() || ! listFolder (source, sourcePath, names, problem))
            return false;

        for (const auto& child : names)
        {
            struct stat childInfo {};
            const auto childPath = PinnedFolder::join (sourcePath, child);
            Descriptor childSource (openTrusted (source, child, childPath, owners, childInfo, problem));

            if (childSource.fd < 0 || ! placeEntry (childSource.fd, childInfo, childPath, folder, child, owners, depth + 1, problem))
                return false;
        }

        return finish (folder.descriptor(), info, folder.getPath(), problem);
    }
}

std::string PayloadCopy::checkTrusted (int fd, const struct stat& info, const std::string& path, const std::vector<uid_t>& owners)
{
    if (! S_ISREG (info.st_mode) && ! S_ISDIR (info.st_mode))
        return "the payload holds something that is neither a file nor a folder: " + path;

    if (std::find (owners.begin(), owners.end(), info.st_uid) == owners.end())
        return "the installer's files must belong to root: " + path + " does not";

    const bool stickyFolder = S_ISDIR (info.st_mode) && (info.st_mode & S_ISVTX) != 0;
    const bool othersWrite = (info.st_mode & S_IWOTH) != 0 && ! stickyFolder;
    const bool groupWrite = (info.st_mode & S_IWGRP) != 0 && ! stickyFolder;

    if (othersWrite || groupWrite)
        return "the installer's files must be writable by root alone: " + path + " is not";

    return stickyFolder ? std::string() : checkAccessList (fd, path);
}

std::string PayloadCopy::copyItem (const PinnedFolder& from, const std::string& name, const PinnedFolder& into,
                                   const std::vector<uid_t>& owners)
{
    std::string problem;
    struct stat info {};
    const auto sourcePath = PinnedFolder::join (from.getPath(), name);
    Descriptor source (openTrusted (from.descriptor(), name, sourcePath, owners, info, problem));

    if (source.fd < 0)
        return problem;

    // Listed before anything is copied: a payload the record could not keep
    // is refused with nothing put in place.
    std::set<std::string> paths;
    problem = InstalledItems::listPayloadItem (from, name, owners, paths);

    if (! problem.empty() || ! placeEntry (source.fd, info, sourcePath, into, name, owners, 0, problem))
        return problem;

    // A folder item keeps the record of all it was given, by older versions
    // too, for the removal that takes exactly that (a record that cannot be
    // read is replaced).
    if (S_ISDIR (info.st_mode))
    {
        const auto item = into.descend ({ name }, false, 0, problem);

        if (! item.isOpen())
            return problem;

        InstalledItems::readRecord (item, paths);
        problem = InstalledItems::writeRecord (item, paths);

        if (! problem.empty())
            return problem;
    }

    ::fsync (into.descriptor());
    return {};
}
