#pragma once

#include <cstddef>
#include <cstdint>

// Image pixel memory. Large blocks ask the kernel for huge pages: a full-size
// picture is tens of megabytes touched once per step, and at 4 KB a page
// every step spends much of its time in page faults and TLB misses.
namespace pixelblocks
{
    // A zero-filled block of numBytes that std::free releases; null when
    // numBytes is 0 or memory runs out.
    uint8_t* allocateZeroed (size_t numBytes) noexcept;

    // count blocks of size bytes, zero-filled; null on overflow or without memory.
    uint8_t* allocateZeroed (size_t count, size_t size) noexcept;
}
