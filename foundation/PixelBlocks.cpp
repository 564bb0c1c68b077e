/*
 * Sends each allocation by its size: from the pool's smallest block upwards to one process-wide
 * PixelBlockPool, below that to the heap. The caller's pointer carries no mark of where it came
 * from, so release asks the pool first and frees what the pool does not claim. LargeWork keeps no
 * state of its own and only brackets a stretch of time with the pool's begin and end calls.
 */
#include "PixelBlocks.h"
#include "PixelBlockPool.h"
#include <cstdlib>
#include <limits>

namespace pixelblocks
{
    namespace
    {
        // Never destroyed: images that live until the process ends give their blocks back to it.
        PixelBlockPool& pool() noexcept
        {
            static auto* const processPool = new PixelBlockPool();
            return *processPool;
        }

       #if defined(__SANITIZE_ADDRESS__)
        constexpr bool heapOnly = true;
       #elif defined(__has_feature)
        #if __has_feature(address_sanitizer)
        constexpr bool heapOnly = true;
        #else
        constexpr bool heapOnly = false;
        #endif
       #else
        constexpr bool heapOnly = false;
       #endif

        uint8_t* allocate (size_t numBytes, bool zeroed) noexcept
        {
            if (numBytes == 0)
                return nullptr;

            auto& blocks = pool();

            // AddressSanitizer guards heap blocks only: a fuzzer's overrun
            // past the end of a pooled block would go unseen.
            if (! heapOnly && numBytes >= blocks.getSmallestBlock())
                return blocks.take (numBytes, zeroed);

            // With heapOnly set, blocks of every size come this way.
            return static_cast<uint8_t*> (zeroed ? std::calloc (numBytes, 1) : std::malloc (numBytes));
        }
    }

    uint8_t* allocateZeroed (size_t numBytes) noexcept
    {
        return allocate (numBytes, true);
    }

    uint8_t* allocateZeroed (size_t count, size_t size) noexcept
    {
        // The division finds the overflow before the product can wrap. A size of 0 skips it and
        // ends in allocate's null for no bytes.
        if (size != 0 && count > std::numeric_limits<size_t>::max() / size)
            return nullptr;

        return allocate (count * size, true);
    }

    uint8_t* allocateUncleared (size_t numBytes) noexcept
    {
        return allocate (numBytes, false);
    }

    void release (uint8_t* block) noexcept
    {
        if (block != nullptr && ! pool().give (block))
            std::free (block);
    }

    LargeWork::LargeWork() noexcept
    {
        pool().beginLargeWork();
    }

    LargeWork::~LargeWork()
    {
        pool().endLargeWork();
    }
}
