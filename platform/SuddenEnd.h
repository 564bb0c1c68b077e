#pragma once

#include <cstdint>

// What the program removes even when it ends at once (_exit), from any
// thread, as when its display is lost: the single-instance socket, which a
// later launch would otherwise find and try to hand its photos to, and, as a
// clean quit does, the lock's file and a runtime folder of the program's own
// left empty, unless another launch holds the lock at that moment, and a file
// a clean quit removes. Only the socket that is still the one registered (the
// same device and inode) goes.
namespace suddenend
{
    // ownFolder: empty when the folder is not the program's own to remove.
    void removeAtSuddenEnd (const char* socketPath, std::uint64_t device, std::uint64_t inode,
                            const char* lockPath, const char* ownFolder);
    void forget();

    // A file of ours that is of no use to a later run; null forgets it.
    void removeFileAtSuddenEnd (const char* path);

    // Async-signal-safe: system calls only.
    void removeNow();
}
