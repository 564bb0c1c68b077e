#include "PixelBlocks.h"
#include <cstdlib>
#include <limits>

#if defined(__linux__)
 #include <sys/mman.h>
#endif

namespace pixelblocks
{
    namespace
    {
        constexpr size_t hugePageBytes = (size_t) 2 << 20;

        // Below this a block gains little, and glibc may place it inside its heap.
        constexpr size_t hugePageThreshold = (size_t) 4 << 20;

        // Only the whole huge pages inside the block; calloc's fresh pages are
        // not touched yet, so they are first faulted in as huge pages. A
        // refusal (no THP in this kernel) leaves ordinary pages, which is fine.
        void adviseHugePages (uint8_t* block, size_t numBytes) noexcept
        {
           #if defined(__linux__) && defined(MADV_HUGEPAGE)
            const auto start = reinterpret_cast<uintptr_t> (block);
            const auto first = (start + hugePageBytes - 1) & ~(uintptr_t) (hugePageBytes - 1);
            const auto end = (start + numBytes) & ~(uintptr_t) (hugePageBytes - 1);

            if (end > first)
                madvise (reinterpret_cast<void*> (first), end - first, MADV_HUGEPAGE);
           #else
            (void) block;
            (void) numBytes;
           #endif
        }
    }

    uint8_t* allocateZeroed (size_t numBytes) noexcept
    {
        if (numBytes == 0)
            return nullptr;

        auto* block = static_cast<uint8_t*> (std::calloc (numBytes, 1));

        if (block != nullptr && numBytes >= hugePageThreshold)
            adviseHugePages (block, numBytes);

        return block;
    }

    uint8_t* allocateZeroed (size_t count, size_t size) noexcept
    {
        if (size != 0 && count > std::numeric_limits<size_t>::max() / size)
            return nullptr;

        return allocateZeroed (count * size);
    }
}
