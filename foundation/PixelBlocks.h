#pragma once

#include <cstddef>
#include <cstdint>

// Image pixel memory. Blocks of two megabytes or more come from one process-wide
// pool (PixelBlockPool): the pages a render freed are handed to its next
// step, and to the next render, instead of being faulted in and zeroed
// afresh. Smaller blocks come from the heap. Every block goes back through
// release, never std::free.
namespace pixelblocks
{
    // A zero-filled block of numBytes; null when numBytes is 0 or memory runs out.
    uint8_t* allocateZeroed (size_t numBytes) noexcept;

    // count blocks of size bytes, zero-filled; null on overflow or without memory.
    uint8_t* allocateZeroed (size_t count, size_t size) noexcept;

    // The same without the zero fill, for a caller that writes every byte.
    uint8_t* allocateUncleared (size_t numBytes) noexcept;

    // Gives a block of either kind back; null is ignored.
    void release (uint8_t* block) noexcept;

    // While one exists (a full-size render), blocks given back stay with the
    // pool for the work's next steps, within the most it has held at once;
    // when the last one goes, what only such work needs is let go.
    class LargeWork
    {
    public:
        LargeWork() noexcept;
        ~LargeWork();

        LargeWork (const LargeWork&) = delete;
        LargeWork& operator= (const LargeWork&) = delete;
    };
}
