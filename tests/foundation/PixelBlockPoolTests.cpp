#include <gtest/gtest.h>
#include "foundation/PixelBlockPool.h"
#include "foundation/PixelBlocks.h"
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace
{
    constexpr size_t MB = (size_t) 1 << 20;

    PixelBlockPool::Limits smallLimits()
    {
        PixelBlockPool::Limits limits;
        limits.smallestBlock = MB;
        limits.keptBytesAtRest = 20 * MB;
        limits.largestBlockKeptAtRest = 8 * MB;
        return limits;
    }

    bool allZero (const uint8_t* block, size_t numBytes)
    {
        for (size_t i = 0; i < numBytes; ++i)
            if (block[i] != 0)
                return false;

        return true;
    }

    size_t residentBytes (uint8_t* block, size_t numBytes)
    {
        const auto pageBytes = (size_t) sysconf (_SC_PAGESIZE);
        std::vector<unsigned char> pages ((numBytes + pageBytes - 1) / pageBytes);

        if (mincore (block, numBytes, pages.data()) != 0)
            return numBytes;

        size_t resident = 0;
        for (auto p : pages)
            resident += (p & 1) != 0 ? pageBytes : 0;

        return resident;
    }

    size_t footprint (const PixelBlockPool& pool)
    {
        const auto figures = pool.getFigures();
        return figures.handedOutBytes + figures.keptBytes;
    }
}

TEST (PixelBlockPool, HandsABlockGivenBackOutAgainClearedWhenAsked)
{
    PixelBlockPool pool (smallLimits());

    for (const size_t numBytes : { MB, 3 * MB + 5, 6 * MB, 6 * MB - 4096 })
    {
        auto* first = pool.take (numBytes, true);
        ASSERT_NE (first, nullptr) << numBytes;
        EXPECT_TRUE (allZero (first, numBytes)) << numBytes;
        std::memset (first, 0xab, numBytes);
        ASSERT_TRUE (pool.give (first));

        const auto mapped = pool.getFigures().blocksMapped;
        auto* again = pool.take (numBytes, true);
        EXPECT_EQ (again, first) << numBytes;
        EXPECT_EQ (pool.getFigures().blocksMapped, mapped) << numBytes;
        EXPECT_TRUE (allZero (again, numBytes)) << numBytes;

        std::memset (again, 0xcd, numBytes);
        ASSERT_TRUE (pool.give (again));

        // Uncleared, the block comes as the last holder left it.
        auto* uncleared = pool.take (numBytes, false);
        EXPECT_EQ (uncleared, first);
        EXPECT_EQ (uncleared[numBytes - 1], 0xcd);
        ASSERT_TRUE (pool.give (uncleared));
    }
}

// A holder that never wrote its block leaves pages that were never faulted
// in: clearing them for the next holder must not bring them in.
TEST (PixelBlockPool, ClearsAnUntouchedBlockWithoutTouchingIt)
{
    PixelBlockPool pool (smallLimits());
    pool.beginLargeWork();

    auto* untouched = pool.take (16 * MB, true);
    ASSERT_TRUE (pool.give (untouched));

    auto* again = pool.take (16 * MB, true);
    EXPECT_EQ (again, untouched);
    EXPECT_EQ (residentBytes (again, 16 * MB), 0u);
    EXPECT_TRUE (allZero (again, 16 * MB));

    // Written in part, it is cleared as a whole.
    std::memset (again + 5 * MB, 0xee, 3 * MB);
    ASSERT_TRUE (pool.give (again));
    auto* third = pool.take (16 * MB, true);
    EXPECT_TRUE (allZero (third, 16 * MB));
    pool.give (third);
    pool.endLargeWork();
}

TEST (PixelBlockPool, StartsBlocksOnAHugePage)
{
    PixelBlockPool pool (smallLimits());

    for (const size_t numBytes : { MB, 4 * MB, 5 * MB + 1, 9 * MB })
    {
        auto* block = pool.take (numBytes, false);
        ASSERT_NE (block, nullptr);
        EXPECT_EQ (reinterpret_cast<uintptr_t> (block) % (2 * MB), 0u) << numBytes;
        std::memset (block, 1, numBytes);
        pool.give (block);
    }
}

TEST (PixelBlockPool, PicksTheSmallestKeptBlockThatFitsAndNoneTwiceTheSize)
{
    PixelBlockPool pool (smallLimits());
    auto* small = pool.take (2 * MB, false);
    auto* large = pool.take (6 * MB, false);
    pool.give (large);
    pool.give (small);

    // 1.5 MB fits both: the smaller one.
    auto* a = pool.take (MB + MB / 2, false);
    EXPECT_EQ (a, small);

    // 3.5 MB fits only the large one, which is not twice its size.
    auto* b = pool.take (3 * MB + MB / 2, false);
    EXPECT_EQ (b, large);
    pool.give (a);
    pool.give (b);

    // A little over a megabyte would waste most of the large block: it gets the small one, then a new block.
    auto* c = pool.take (MB + MB / 4, false);
    auto* d = pool.take (MB + MB / 4, false);
    EXPECT_EQ (c, small);
    EXPECT_NE (d, large);
    pool.give (c);
    pool.give (d);

    // Of two that fit alike, the one given back last, whose pages were written
    // last: the other (perhaps never written) costs nothing where it lies.
    auto* e = pool.take (2 * MB, false);
    auto* f = pool.take (2 * MB, false);
    pool.give (e);
    pool.give (f);
    EXPECT_EQ (pool.take (2 * MB, false), f);
    EXPECT_EQ (pool.take (2 * MB, false), e);
    pool.give (f);
    pool.give (e);
    EXPECT_EQ (pool.take (2 * MB, false), e);
}

TEST (PixelBlockPool, KeepsOnlyItsBudgetAtRest)
{
    PixelBlockPool pool (smallLimits());
    std::vector<uint8_t*> blocks;

    for (int i = 0; i < 5; ++i)
        blocks.push_back (pool.take (6 * MB, false));

    auto* tooLarge = pool.take (12 * MB, false);

    for (auto* b : blocks)
        pool.give (b);

    pool.give (tooLarge);

    // Three 6 MB blocks fit the 20 MB; the 12 MB one is larger than a block kept at rest.
    const auto figures = pool.getFigures();
    EXPECT_EQ (figures.handedOutBytes, 0u);
    EXPECT_EQ (figures.keptBytes, 18 * MB);

    // The blocks given back last are the ones kept.
    auto* reused = pool.take (6 * MB, false);
    EXPECT_TRUE (reused == blocks[2] || reused == blocks[3] || reused == blocks[4]);
    pool.give (reused);

    pool.dropKeptBlocks();
    EXPECT_EQ (pool.getFigures().keptBytes, 0u);
}

TEST (PixelBlockPool, LargeWorkReusesItsBlocksWithoutRaisingItsPeak)
{
    PixelBlockPool pool (smallLimits());
    size_t peak = 0;
    auto note = [&] { peak = std::max (peak, footprint (pool)); };

    {
        pool.beginLargeWork();

        // A full-size render's steps: a picture is made, another, the first goes and a third comes.
        auto* a = pool.take (16 * MB, true);
        auto* b = pool.take (16 * MB, true);
        note();
        pool.give (a);
        note();

        auto* c = pool.take (16 * MB, true);
        note();
        EXPECT_EQ (c, a);
        EXPECT_TRUE (allZero (c, 16 * MB));

        // A larger block than any kept: the kept ones go before new pages come.
        pool.give (b);
        pool.give (c);
        auto* d = pool.take (24 * MB, false);
        note();
        EXPECT_NE (d, nullptr);
        EXPECT_LE (footprint (pool), 32 * MB);
        pool.give (d);

        auto* e = pool.take (8 * MB, false);
        note();
        pool.give (e);

        pool.endLargeWork();
    }

    EXPECT_LE (peak, 32 * MB);

    // Over, the work's large blocks go; what fits the rest budget may stay.
    const auto figures = pool.getFigures();
    EXPECT_EQ (figures.handedOutBytes, 0u);
    EXPECT_LE (figures.keptBytes, 8 * MB);
}

TEST (PixelBlockPool, NestedLargeWorkEndsWithTheOutermost)
{
    PixelBlockPool pool (smallLimits());
    pool.beginLargeWork();
    pool.beginLargeWork();
    pool.give (pool.take (16 * MB, false));
    pool.endLargeWork();
    EXPECT_EQ (pool.getFigures().keptBytes, 16 * MB);
    pool.endLargeWork();
    EXPECT_EQ (pool.getFigures().keptBytes, 0u);
}

TEST (PixelBlockPool, LeavesSmallBlocksAndForeignPointersAlone)
{
    PixelBlockPool pool (smallLimits());
    EXPECT_EQ (pool.take (0, true), nullptr);
    EXPECT_EQ (pool.take (MB - 1, true), nullptr);
    EXPECT_EQ (pool.take ((size_t) -1, true), nullptr);

    auto* heap = static_cast<uint8_t*> (std::malloc (2 * MB));
    EXPECT_FALSE (pool.give (heap));
    EXPECT_FALSE (pool.give (nullptr));
    std::free (heap);

    // A block is taken back once.
    auto* block = pool.take (MB, false);
    EXPECT_TRUE (pool.give (block));
    EXPECT_FALSE (pool.give (block));
}

TEST (PixelBlockPool, ThreadsNeverShareABlock)
{
    PixelBlockPool pool (smallLimits());
    std::atomic<int> clashes { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back ([&, t]
        {
            const auto mark = (uint8_t) (t + 1);

            for (int round = 0; round < 50; ++round)
            {
                const size_t numBytes = (size_t) (1 + (round + t) % 3) * MB;
                auto* block = pool.take (numBytes, round % 2 == 0);

                if (block == nullptr)
                    continue;

                std::memset (block, mark, numBytes);
                std::this_thread::yield();

                if (block[0] != mark || block[numBytes - 1] != mark)
                    ++clashes;

                if (round % 7 == 0)
                    pool.beginLargeWork();

                pool.give (block);

                if (round % 7 == 0)
                    pool.endLargeWork();
            }
        });
    }

    for (auto& t : threads)
        t.join();

    EXPECT_EQ (clashes.load(), 0);
    EXPECT_EQ (pool.getFigures().handedOutBytes, 0u);
}

// The process-wide functions: both kinds of block go back through release.
TEST (PixelBlockPool, ProcessBlocksOfEverySizeGoBackThroughRelease)
{
    for (const size_t numBytes : { (size_t) 16, MB - 1, MB, 5 * MB })
    {
        auto* zeroed = pixelblocks::allocateZeroed (numBytes);
        ASSERT_NE (zeroed, nullptr);
        EXPECT_TRUE (allZero (zeroed, numBytes));
        std::memset (zeroed, 7, numBytes);
        pixelblocks::release (zeroed);

        auto* uncleared = pixelblocks::allocateUncleared (numBytes);
        ASSERT_NE (uncleared, nullptr);
        std::memset (uncleared, 9, numBytes);
        pixelblocks::release (uncleared);
    }

    {
        pixelblocks::LargeWork work;
        auto* block = pixelblocks::allocateZeroed (40 * MB);
        ASSERT_NE (block, nullptr);
        pixelblocks::release (block);
    }

    pixelblocks::release (nullptr);
}
