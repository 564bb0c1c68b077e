/*
 * Removes a socket, its lock file, its folder and one further file when the process ends abruptly.
 * The paths are copied into fixed buffers beforehand, so removeNow() needs no allocation and makes
 * only plain system calls. Two flags, armed and fileArmed, say whether each registration is
 * complete.
 */
#include "SuddenEnd.h"
#include <atomic>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    struct Registered
    {
        char socketPath[PATH_MAX] {}, lockPath[PATH_MAX] {}, ownFolder[PATH_MAX] {};
        std::uint64_t device = 0, inode = 0;
    };

    // Written while no end can read it (armed is false meanwhile).
    Registered registered;
    std::atomic<bool> armed { false };
    char registeredFile[PATH_MAX] {};
    std::atomic<bool> fileArmed { false };

    bool copyPath (char (&to)[PATH_MAX], const char* from)
    {
        // A path that does not fit is refused, not cut, as a shortened one could name another
        // file.
        if (from == nullptr || std::strlen (from) >= sizeof (to))
            return false;

        std::strcpy (to, from);
        return true;
    }

    // Without waiting, and only if the name still leads to what we locked: a
    // launch that holds it is handing over to us or taking our place.
    int takeLockAtOnce (const char* path)
    {
        const int lock = open (path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat opened {}, named {};

        // The lock file may be unlinked and recreated between open and flock; comparing device and
        // inode shows whether path still names the locked file.
        if (lock >= 0 && flock (lock, LOCK_EX | LOCK_NB) == 0 && fstat (lock, &opened) == 0
             && lstat (path, &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            return lock;

        if (lock >= 0)
            close (lock);

        return -1;
    }
}

namespace suddenend
{
    void removeAtSuddenEnd (const char* socketPath, std::uint64_t device, std::uint64_t inode,
                            const char* lockPath, const char* ownFolder)
    {
        armed = false;

        if (! copyPath (registered.socketPath, socketPath) || ! copyPath (registered.lockPath, lockPath)
             || ! copyPath (registered.ownFolder, ownFolder))
            return;

        registered.device = device;
        registered.inode = inode;
        armed = true;
    }

    void forget()
    {
        // Leaves the single file registered; removeFileAtSuddenEnd (nullptr) drops that one.
        armed = false;
    }

    void removeFileAtSuddenEnd (const char* path)
    {
        fileArmed = false;

        if (path != nullptr && copyPath (registeredFile, path))
            fileArmed = true;
    }

    void removeNow()
    {
        // exchange lets only one call act on a registration.
        if (fileArmed.exchange (false))
            unlink (registeredFile);

        if (! armed.exchange (false))
            return;

        const int lock = takeLockAtOnce (registered.lockPath);
        struct stat info {};

        // Needs no lock, but a socket since put there by another launch has a different inode and
        // stays.
        if (lstat (registered.socketPath, &info) == 0 && (std::uint64_t) info.st_dev == registered.device
             && (std::uint64_t) info.st_ino == registered.inode)
            unlink (registered.socketPath);

        if (lock < 0)
            return;

        unlink (registered.lockPath);

        // rmdir removes only an empty folder, so it comes after both unlinks.
        if (registered.ownFolder[0] != 0)
            rmdir (registered.ownFolder);

        close (lock);
    }
}
