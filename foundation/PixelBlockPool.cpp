#include "PixelBlockPool.h"
#include <algorithm>
#include <cstring>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
    // Every block starts on a huge page: a full-size picture is tens of
    // megabytes, and at 4 KB a page its first touch would fault thousands of
    // times (on these machines each fault costs tens of microseconds). A last
    // part of less than half a huge page stays on small pages rather than
    // take up to 2 MB more memory; a longer one becomes a huge page too.
    constexpr size_t hugePageBytes = (size_t) 2 << 20;
    constexpr size_t smallPageBytes = (size_t) 4 << 10;

    bool anyPageResident (uint8_t* start, size_t capacity) noexcept
    {
        const auto pageBytes = (size_t) sysconf (_SC_PAGESIZE);
        unsigned char resident[1024];
        const size_t chunkBytes = pageBytes * sizeof (resident);

        for (size_t offset = 0; offset < capacity; offset += chunkBytes)
        {
            const size_t length = std::min (chunkBytes, capacity - offset);

            // Unknown: the block is taken to be in use.
            if (mincore (start + offset, length, resident) != 0)
                return true;

            for (size_t i = 0, n = (length + pageBytes - 1) / pageBytes; i < n; ++i)
                if ((resident[i] & 1) != 0)
                    return true;
        }

        return false;
    }

    // A block none of whose pages is in memory was never written (or was
    // swapped out): dropping its pages makes it read as zero without
    // faulting them all in, as clearing it would (a picture-sized block that
    // its next holder never writes would then take memory for nothing).
    void clearBlock (uint8_t* start, size_t numBytes, size_t capacity) noexcept
    {
        if (! anyPageResident (start, capacity) && madvise (start, capacity, MADV_DONTNEED) == 0)
            return;

        std::memset (start, 0, numBytes);
    }
}

PixelBlockPool::PixelBlockPool() : PixelBlockPool (Limits()) {}

PixelBlockPool::PixelBlockPool (const Limits& l) : limits (l) {}

PixelBlockPool::~PixelBlockPool()
{
    dropKeptBlocks();
}

size_t PixelBlockPool::capacityFor (size_t numBytes) noexcept
{
    if (numBytes > std::numeric_limits<size_t>::max() / 2)
        return 0;

    const size_t tail = numBytes % hugePageBytes;
    const size_t granule = tail >= hugePageBytes / 2 ? hugePageBytes : smallPageBytes;
    return (numBytes + granule - 1) / granule * granule;
}

uint8_t* PixelBlockPool::map (size_t capacity) noexcept
{
    // Aligned to a huge page, so that each whole 2 MB of the block can be one.
    const size_t span = capacity + hugePageBytes;
    void* p = mmap (nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

    if (p == MAP_FAILED)
        return nullptr;

    const auto start = reinterpret_cast<uintptr_t> (p);
    const auto aligned = (start + hugePageBytes - 1) & ~(uintptr_t) (hugePageBytes - 1);

    if (aligned > start)
        munmap (p, aligned - start);

    if (const size_t tail = start + span - (aligned + capacity); tail > 0)
        munmap (reinterpret_cast<void*> (aligned + capacity), tail);

   #if defined(MADV_HUGEPAGE)
    // A refusal (no huge pages in this kernel) leaves ordinary pages, which is fine.
    madvise (reinterpret_cast<void*> (aligned), capacity, MADV_HUGEPAGE);
   #endif

    return reinterpret_cast<uint8_t*> (aligned);
}

void PixelBlockPool::unmap (const Block& block) noexcept
{
    munmap (block.start, block.capacity);
}

bool PixelBlockPool::takeKept (size_t capacity, Block& found) noexcept
{
    // The smallest that fits, and not twice as large: a much larger block
    // serves a later, larger request better. Of equal ones, the last given
    // back: its pages are the likeliest to be in memory still, and one never
    // written is left to cost nothing.
    auto best = kept.end();

    for (auto i = kept.begin(); i != kept.end(); ++i)
        if (i->capacity >= capacity && i->capacity / 2 < capacity
             && (best == kept.end() || i->capacity < best->capacity
                 || (i->capacity == best->capacity && i->lastUse > best->lastUse)))
            best = i;

    if (best == kept.end())
        return false;

    found = *best;
    kept.erase (best);
    keptBytes -= found.capacity;
    return true;
}

void PixelBlockPool::dropOldestKept() noexcept
{
    auto oldest = std::min_element (kept.begin(), kept.end(),
                                    [] (const Block& a, const Block& b) { return a.lastUse < b.lastUse; });

    if (oldest == kept.end())
        return;

    unmap (*oldest);
    keptBytes -= oldest->capacity;
    kept.erase (oldest);
}

void PixelBlockPool::shrinkToRestLimits() noexcept
{
    for (size_t i = kept.size(); i-- > 0;)
    {
        if (kept[i].capacity > limits.largestBlockKeptAtRest)
        {
            unmap (kept[i]);
            keptBytes -= kept[i].capacity;
            kept.erase (kept.begin() + (std::ptrdiff_t) i);
        }
    }

    while (keptBytes > limits.keptBytesAtRest)
        dropOldestKept();
}

uint8_t* PixelBlockPool::take (size_t numBytes, bool zeroed) noexcept
{
    if (numBytes == 0 || numBytes < limits.smallestBlock)
        return nullptr;

    const size_t capacity = capacityFor (numBytes);

    if (capacity == 0)
        return nullptr;

    Block block;

    {
        const std::lock_guard<std::mutex> guard (lock);

        if (takeKept (capacity, block))
        {
            handedOut.push_back (block);
            handedOutBytes += block.capacity;
        }
        else
        {
            block = {};

            // Fresh pages while large work runs: first let go of kept blocks
            // that would take the pool past the most the work has held.
            if (largeWork > 0)
                while (keptBytes > 0
                        && handedOutBytes + keptBytes + capacity > std::max (highWater, handedOutBytes + capacity))
                    dropOldestKept();
        }
    }

    if (block.start != nullptr)
    {
        if (zeroed)
            clearBlock (block.start, numBytes, block.capacity);

        return block.start;
    }

    // Fresh pages read as zero.
    block.start = map (capacity);
    block.capacity = capacity;

    const std::lock_guard<std::mutex> guard (lock);

    if (block.start == nullptr)
    {
        // Kept blocks may be what stands in the way.
        while (! kept.empty())
            dropOldestKept();

        block.start = map (capacity);

        if (block.start == nullptr)
            return nullptr;
    }

    handedOut.push_back (block);
    handedOutBytes += capacity;
    highWater = std::max (highWater, handedOutBytes + keptBytes);
    ++blocksMapped;
    return block.start;
}

bool PixelBlockPool::give (uint8_t* start) noexcept
{
    if (start == nullptr)
        return false;

    const std::lock_guard<std::mutex> guard (lock);
    auto found = std::find_if (handedOut.begin(), handedOut.end(), [start] (const Block& b) { return b.start == start; });

    if (found == handedOut.end())
        return false;

    auto block = *found;
    handedOut.erase (found);
    handedOutBytes -= block.capacity;

    if (largeWork == 0 && block.capacity > limits.largestBlockKeptAtRest)
    {
        unmap (block);
        return true;
    }

    block.lastUse = ++clock;
    kept.push_back (block);
    keptBytes += block.capacity;

    if (largeWork == 0)
        while (keptBytes > limits.keptBytesAtRest)
            dropOldestKept();

    return true;
}

void PixelBlockPool::beginLargeWork() noexcept
{
    const std::lock_guard<std::mutex> guard (lock);

    if (largeWork++ == 0)
        highWater = handedOutBytes + keptBytes;
}

void PixelBlockPool::endLargeWork() noexcept
{
    const std::lock_guard<std::mutex> guard (lock);

    if (largeWork > 0 && --largeWork == 0)
        shrinkToRestLimits();
}

void PixelBlockPool::dropKeptBlocks() noexcept
{
    const std::lock_guard<std::mutex> guard (lock);

    while (! kept.empty())
        dropOldestKept();
}

PixelBlockPool::Figures PixelBlockPool::getFigures() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return { handedOutBytes, keptBytes, blocksMapped };
}
