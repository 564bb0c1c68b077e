#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// Large pixel blocks kept mapped after use and handed out again. On these
// machines the first touch of a page costs far more than writing it (the
// kernel zeroes it, and a virtual machine's host may have to back it), so a
// render that frees a picture-sized block and asks for another one soon
// after should get the same pages back.
//
// At rest the pool keeps a few blocks of working size, within a budget.
// While large work runs (a full-size render), it keeps whatever is given
// back, as long as what it holds and what is handed out stay within the most
// the work has had handed out at once: reuse never raises the peak. When the
// last large work ends, it shrinks back to its budget.
class PixelBlockPool
{
public:
    struct Limits
    {
        // Smaller blocks are left to the heap, where they share huge pages.
        size_t smallestBlock = (size_t) 2 << 20;
        // What is kept while no large work runs, in all and per block.
        size_t keptBytesAtRest = (size_t) 96 << 20;
        size_t largestBlockKeptAtRest = (size_t) 16 << 20;
    };

    PixelBlockPool();
    explicit PixelBlockPool (const Limits&);
    ~PixelBlockPool();

    PixelBlockPool (const PixelBlockPool&) = delete;
    PixelBlockPool& operator= (const PixelBlockPool&) = delete;

    // A block of at least numBytes (zero-filled when asked), null when
    // numBytes is below the smallest pooled block or memory runs out.
    uint8_t* take (size_t numBytes, bool zeroed) noexcept;

    // Takes back a block it handed out; false for any other pointer.
    bool give (uint8_t* block) noexcept;

    void beginLargeWork() noexcept;
    void endLargeWork() noexcept;

    // Every kept block goes back to the system.
    void dropKeptBlocks() noexcept;

    size_t getSmallestBlock() const noexcept { return limits.smallestBlock; }

    struct Figures
    {
        size_t handedOutBytes = 0, keptBytes = 0;
        size_t blocksMapped = 0;  // fresh mappings made so far
    };

    Figures getFigures() const;

private:
    struct Block
    {
        uint8_t* start = nullptr;
        size_t capacity = 0;
        uint64_t lastUse = 0;
    };

    static size_t capacityFor (size_t numBytes) noexcept;
    static uint8_t* map (size_t capacity) noexcept;
    static void unmap (const Block&) noexcept;

    // With the lock held: the kept block that fits numBytes best, moved to the handed-out list.
    bool takeKept (size_t capacity, Block& found) noexcept;
    void dropOldestKept() noexcept;
    void shrinkToRestLimits() noexcept;

    const Limits limits;
    mutable std::mutex lock;
    std::vector<Block> handedOut, kept;
    size_t handedOutBytes = 0, keptBytes = 0, highWater = 0, blocksMapped = 0;
    int largeWork = 0;
    uint64_t clock = 0;
};
