#include "PayloadCopy.h"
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

    bool copyFolderContents (int source, const std::string& sourcePath, int folder, const std::string& targetPath,
                             const std::vector<uid_t>& owners, int depth, std::string& problem)
    {
        DIR* listing = ::fdopendir (::dup (source));

        if (listing == nullptr)
        {
            problem = PinnedFolder::failure ("cannot list", sourcePath, errno);
            return false;
        }

        std::vector<std::string> names;

        for (const dirent* entry; (entry = ::readdir (listing)) != nullptr;)
            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                names.emplace_back (entry->d_name);

        ::closedir (listing);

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

        if (::fstatat (fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR (existing.st_mode))
        {
            // A folder cannot be renamed over one that holds anything: swap the
            // two, then remove the old one under the temporary name.
            if (::renameat2 (fd, temporary.c_str(), fd, name.c_str(), RENAME_EXCHANGE) == 0)
                return into.removeItem (temporary, problem);

            if (! into.removeItem (name, problem))
                return false;
        }

        // A file or a link there is replaced itself, never followed.
        if (::renameat (fd, temporary.c_str(), fd, name.c_str()) != 0)
        {
            if ((errno != ENOTDIR && errno != EISDIR) || ! into.removeItem (name, problem)
                 || ::renameat (fd, temporary.c_str(), fd, name.c_str()) != 0)
            {
                if (problem.empty())
                    problem = PinnedFolder::failure ("cannot put in place", targetPath, errno);

                return false;
            }
        }

        return true;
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

    const auto temporary = TemporaryName::forTarget (name);

    if (! copyEntry (source.fd, info, sourcePath, into.descriptor(), temporary, PinnedFolder::join (into.getPath(), temporary),
                     owners, 0, problem)
         || ! putInPlace (into, temporary, name, problem))
    {
        std::string ignored;
        into.removeItem (temporary, ignored);
        return problem;
    }

    ::fsync (into.descriptor());
    return {};
}
