#pragma once

#include <cstdint>

// A file the program removes even when it ends at once (_exit), from any
// thread, as when its display is lost: the single-instance socket, which a
// later launch would otherwise find and try to hand its photos to. Only the
// file that is still the one registered (the same device and inode) goes.
namespace suddenend
{
    void removeAtSuddenEnd (const char* path, std::uint64_t device, std::uint64_t inode);
    void forget();

    // Async-signal-safe: lstat and unlink only.
    void removeNow();
}
