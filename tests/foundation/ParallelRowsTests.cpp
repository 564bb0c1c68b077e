#include <gtest/gtest.h>
#include "foundation/ParallelRows.h"
#include "foundation/WorkStop.h"
#include <atomic>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <thread>

namespace
{
    bool waitUntil (const std::atomic<bool>& flag, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;

        while (! flag.load())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    }

    // What the cancelled caller's bands share with the test; outlives the caller's frame.
    struct CancelledCaller
    {
        pthread_t caller {};
        std::atomic<bool> helperInBand { false }, release { false };
        std::atomic<int> bandsRunning { 0 };
    };

    CancelledCaller cancelled;

    void* runRowsUntilReleased (void*)
    {
        cancelled.caller = pthread_self();

        parallelForRows (64, 1 << 20, [] (int, int)
        {
            // The caller's bands end once a helper has one, so it soon
            // waits for the helpers; a helper's band holds until the test
            // lets it go. Neither has a point where a thread can be cancelled.
            if (pthread_equal (pthread_self(), cancelled.caller))
            {
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (30);

                while (! cancelled.helperInBand.load() && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::yield();

                return;
            }

            ++cancelled.bandsRunning;
            cancelled.helperInBand = true;

            while (! cancelled.release.load())
                std::this_thread::yield();

            --cancelled.bandsRunning;
        });

        return nullptr;
    }
}

// The helpers run a function that lives in the caller's frame: a caller
// whose thread is cancelled while it waits for them must not leave before
// they have ended.
TEST (ParallelRows, ACallerCancelledWhileHelpersRunLeavesOnlyOnceNoBandRuns)
{
    if (getParallelRowsThreadCount() < 2)
        GTEST_SKIP() << "this process may run on one processor only: no helper thread runs a band";

    cancelled.helperInBand = false;
    cancelled.release = false;

    pthread_t thread;
    ASSERT_EQ (pthread_create (&thread, nullptr, runRowsUntilReleased, nullptr), 0);
    ASSERT_TRUE (waitUntil (cancelled.helperInBand, std::chrono::seconds (30))) << "no helper took a band";

    ASSERT_EQ (pthread_cancel (thread), 0);

    // Long enough for a cancellation to be carried out.
    timespec deadline {};
    clock_gettime (CLOCK_REALTIME, &deadline);
    deadline.tv_nsec += 300 * 1000 * 1000;
    deadline.tv_sec += deadline.tv_nsec / 1000000000;
    deadline.tv_nsec %= 1000000000;

    const int joined = pthread_timedjoin_np (thread, nullptr, &deadline);
    const int runningWhenJoined = cancelled.bandsRunning.load();
    EXPECT_NE (joined, 0) << "the caller left while " << runningWhenJoined << " helper bands still ran";

    cancelled.release = true;

    if (joined != 0)
    {
        EXPECT_EQ (pthread_join (thread, nullptr), 0);
    }

    EXPECT_EQ (cancelled.bandsRunning.load(), 0);
}

// The bands answer to the caller's stop on every thread: a helper asks it,
// and a stop ends a stoppable job on the caller with no band running
// afterwards; a plain job is never left for it.
TEST (ParallelRows, TheBandsAnswerToTheCallersStopOnEveryThread)
{
    if (getParallelRowsThreadCount() < 2)
        GTEST_SKIP() << "this process may run on one processor only: no helper thread runs a band";

    struct Stop final : WorkStop
    {
        bool stopRequested() const noexcept override
        {
            if (std::this_thread::get_id() != caller)
                askedOnHelper = true;

            return stopping.load();
        }

        std::thread::id caller = std::this_thread::get_id();
        mutable std::atomic<bool> askedOnHelper { false };
        std::atomic<bool> stopping { false };
    };

    {
        SCOPED_TRACE ("no stop: a helper asks the caller's stop, and every row is done");
        Stop stop;
        const workstop::Scope answering (&stop);
        std::atomic<int> rows { 0 };
        std::atomic<bool> helperAskedInTime { true };

        parallelForRowsOrStop (64, 1 << 20, [&] (int begin, int end)
        {
            // The caller's first band waits for a helper to take one.
            if (std::this_thread::get_id() == stop.caller && rows.load() == 0)
                helperAskedInTime = waitUntil (stop.askedOnHelper, std::chrono::seconds (10));

            rows += end - begin;
        });

        EXPECT_TRUE (helperAskedInTime.load()) << "no helper asked the caller's stop";
        EXPECT_EQ (rows.load(), 64);
    }

    {
        SCOPED_TRACE ("a stop asked for by a band ends the job");
        Stop stop;
        const workstop::Scope answering (&stop);
        std::atomic<int> rows { 0 };
        std::atomic<bool> returned { false }, ranAfterReturn { false };

        EXPECT_THROW (parallelForRowsOrStop (64, 1 << 20, [&] (int begin, int end)
        {
            stop.stopping = true;
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            rows += end - begin;

            if (returned)
                ranAfterReturn = true;
        }), WorkStopped);

        returned = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        EXPECT_LT (rows.load(), 64) << "the stop skipped no band";
        EXPECT_FALSE (ranAfterReturn.load()) << "a band ran after the call had returned";
    }

    {
        SCOPED_TRACE ("a plain job is not left for a stop: its caller may not be ready for it");
        Stop stop;
        stop.stopping = true;
        const workstop::Scope answering (&stop);
        std::atomic<int> rows { 0 };

        EXPECT_NO_THROW (parallelForRows (64, 1 << 20, [&] (int begin, int end) { rows += end - begin; }));
        EXPECT_EQ (rows.load(), 64);

        setParallelRowsThreadLimit (1);
        rows = 0;
        EXPECT_NO_THROW (parallelForRows (64, 1 << 20, [&] (int begin, int end) { rows += end - begin; }));
        EXPECT_EQ (rows.load(), 64);

        // Alone, a stoppable job is left between its bands too.
        rows = 0;
        EXPECT_THROW (parallelForRowsOrStop (64, 1 << 20, [&] (int begin, int end) { rows += end - begin; }), WorkStopped);
        EXPECT_EQ (rows.load(), 0);
        setParallelRowsThreadLimit (0);
    }

    // The caller's stop is its own: work after it answers to none.
    EXPECT_EQ (workstop::current(), nullptr);
}
