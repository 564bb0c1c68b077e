#include "SuddenEnd.h"
#include <atomic>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    struct Registered
    {
        char path[PATH_MAX] {};
        std::uint64_t device = 0, inode = 0;
    };

    // Written while no end can read it (armed is false meanwhile).
    Registered registered;
    std::atomic<bool> armed { false };
}

namespace suddenend
{
    void removeAtSuddenEnd (const char* path, std::uint64_t device, std::uint64_t inode)
    {
        armed = false;

        if (path == nullptr || std::strlen (path) >= sizeof (registered.path))
            return;

        std::strcpy (registered.path, path);
        registered.device = device;
        registered.inode = inode;
        armed = true;
    }

    void forget()
    {
        armed = false;
    }

    void removeNow()
    {
        if (! armed.exchange (false))
            return;

        struct stat info {};

        if (lstat (registered.path, &info) == 0 && (std::uint64_t) info.st_dev == registered.device
             && (std::uint64_t) info.st_ino == registered.inode)
            unlink (registered.path);
    }
}
