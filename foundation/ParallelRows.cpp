#include "ParallelRows.h"
#include "PlatformHelpers.h"
#include "WorkStop.h"
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <utility>
#include <vector>

namespace
{
    // Below this many units of work (pixels, roughly) a job stays on the caller:
    // waking the workers costs more than it saves.
    constexpr int64_t minimumParallelWork = 1 << 16;
    constexpr int serialBandsWithAStop = 16;

    thread_local bool insideBand = false;
    std::atomic<int> threadLimit { 0 };

    // Bands are claimed from one 64-bit word holding the job's generation
    // (high half) and the next band (low half). A helper that wakes late, after
    // its job has ended, fails to claim anything and goes back to sleep, so
    // the caller never waits for a thread that the system has not scheduled.
    class RowPool
    {
    public:
        ~RowPool()
        {
            {
                const std::lock_guard<std::mutex> lock (stateLock);
                stopping = true;
            }

            wake.notify_all();

            for (auto& t : workers)
                t.join();
        }

        // False when another thread's job holds the pool: the caller then works alone.
        bool run (int numRows, int numThreads, bool stoppable, const std::function<void (int, int)>& fn)
        {
            std::unique_lock<std::mutex> jobLock (jobMutex, std::try_to_lock);

            if (! jobLock.owns_lock())
                return false;

            ensureWorkers (numThreads - 1);

            // Several bands per thread even out rows of uneven cost.
            const int numBands = std::min (numRows, numThreads * 4);
            uint32_t generation;

            {
                const std::lock_guard<std::mutex> lock (stateLock);
                generation = ++currentGeneration;
                job = { &fn, numRows, numBands, generation, numThreads - 1, workstop::current(), stoppable };
                bandsDone = 0;
                failed = false;
                failure = nullptr;
                next.store ((uint64_t) generation << 32);
            }

            wake.notify_all();
            int doneHere = 0;

            // The helpers run bands through fn, which lives in the caller's
            // frame: even a cancellation of this thread waits for them.
            try
            {
                doBands (job, doneHere);
            }
            catch (...)
            {
                waitForBands (doneHere, numBands);
                throw;
            }

            waitForBands (doneHere, numBands);

            if (failure != nullptr)
                std::rethrow_exception (std::exchange (failure, nullptr));

            return true;
        }

    private:
        struct Job
        {
            const std::function<void (int, int)>* fn = nullptr;
            int rows = 0, bands = 0;
            uint32_t generation = 0;
            int helpers = 0;
            // The caller's: a helper's bands answer to it too.
            const WorkStop* stop = nullptr;
            bool stoppable = false;
        };

        void ensureWorkers (int wanted)
        {
            while ((int) workers.size() < wanted)
            {
                const int index = (int) workers.size();
                workers.emplace_back ([this, index] { workerLoop (index); });
            }
        }

        bool claim (const Job& j, int& band)
        {
            uint64_t value = next.load();

            for (;;)
            {
                if ((uint32_t) (value >> 32) != j.generation || (int) (uint32_t) value >= j.bands)
                    return false;

                if (next.compare_exchange_weak (value, value + 1))
                {
                    band = (int) (uint32_t) value;
                    return true;
                }
            }
        }

        // Counts into done each band it claims, whether the band ran, threw
        // or was skipped after another one threw. In a stoppable job a stop
        // asked for between bands ends it as a band that threw.
        void doBands (const Job& j, int& done)
        {
            const InsideBand inside;
            const workstop::Scope answering (j.stop);
            int band = 0;

            while (claim (j, band))
            {
                ++done;

                if (failed.load())
                    continue;

                const int begin = (int) ((int64_t) j.rows * band / j.bands);
                const int end = (int) ((int64_t) j.rows * (band + 1) / j.bands);

                try
                {
                    if (j.stoppable)
                        workstop::check();

                    (*j.fn) (begin, end);
                }
                catch (const abi::__forced_unwind&)
                {
                    failed = true;
                    throw;
                }
                catch (...)
                {
                    keepFirstFailure();
                }
            }
        }

        void keepFirstFailure()
        {
            const std::lock_guard<std::mutex> lock (stateLock);

            if (! failed.exchange (true))
                failure = std::current_exception();
        }

        // Not a point where the caller can be cancelled: it would leave
        // while helpers still run fn in its frame. A cancellation asked for
        // meanwhile is carried out at the caller's next such point.
        void waitForBands (int doneHere, int numBands)
        {
            int cancelState = 0;
            pthread_setcancelstate (PTHREAD_CANCEL_DISABLE, &cancelState);

            {
                std::unique_lock<std::mutex> lock (stateLock);
                bandsDone += doneHere;
                finished.wait (lock, [&] { return bandsDone == numBands; });
            }

            pthread_setcancelstate (cancelState, nullptr);
        }

        struct InsideBand
        {
            InsideBand() noexcept   { insideBand = true; }
            ~InsideBand()           { insideBand = false; }
        };

        void workerLoop (int index)
        {
            uint32_t seen = 0;

            for (;;)
            {
                Job j;

                {
                    std::unique_lock<std::mutex> lock (stateLock);
                    wake.wait (lock, [&] { return stopping || currentGeneration != seen; });

                    if (stopping)
                        return;

                    seen = currentGeneration;
                    j = job;
                }

                if (index >= j.helpers)
                    continue;

                // The job stays alive until every claimed band is reported done.
                int done = 0;
                doBands (j, done);

                if (done > 0)
                {
                    const std::lock_guard<std::mutex> lock (stateLock);
                    bandsDone += done;

                    if (bandsDone == j.bands)
                        finished.notify_all();
                }
            }
        }

        std::mutex jobMutex;
        std::mutex stateLock;
        std::condition_variable wake, finished;
        std::vector<std::thread> workers;
        Job job;
        int bandsDone = 0;
        std::atomic<uint64_t> next { 0 };
        // A band that threw: the job's other bands are skipped, and the first
        // exception goes to the caller once every band has ended.
        std::atomic<bool> failed { false };
        std::exception_ptr failure;
        uint32_t currentGeneration = 0;
        bool stopping = false;
    };

    RowPool& getPool()
    {
        static RowPool pool;
        return pool;
    }
}

void setParallelRowsThreadLimit (int maxThreads)
{
    threadLimit.store (std::max (0, maxThreads));
}

int getParallelRowsThreadCount()
{
    const int cpus = std::max (1, getNumCpusCached());
    const int limit = threadLimit.load();
    return limit > 0 ? std::min (limit, cpus) : cpus;
}

void copyRowsInParallel (uint8_t* target, const uint8_t* source, int numRows, size_t rowBytes)
{
    parallelForRows (numRows, (int64_t) rowBytes / 4, [=] (int begin, int end)
    {
        std::memcpy (target + (size_t) begin * rowBytes, source + (size_t) begin * rowBytes,
                     (size_t) (end - begin) * rowBytes);
    });
}

namespace
{
    void runRows (int numRows, int64_t workPerRow, bool stoppable, const std::function<void (int, int)>& fn)
    {
        if (numRows <= 0)
            return;

        const int numThreads = std::min (getParallelRowsThreadCount(), numRows);
        const bool large = (int64_t) numRows * std::max<int64_t> (1, workPerRow) >= minimumParallelWork;

        if (numThreads > 1 && ! insideBand && large && getPool().run (numRows, numThreads, stoppable, fn))
            return;

        // Alone, a large job still goes in bands, so that a stop is heard
        // between them: on one processor a whole picture's pass takes seconds.
        if (stoppable && large && workstop::current() != nullptr)
        {
            const int numBands = std::min (numRows, serialBandsWithAStop);

            for (int band = 0; band < numBands; ++band)
            {
                workstop::check();
                fn ((int) ((int64_t) numRows * band / numBands), (int) ((int64_t) numRows * (band + 1) / numBands));
            }

            return;
        }

        fn (0, numRows);
    }
}

void parallelForRows (int numRows, int64_t workPerRow, const std::function<void (int, int)>& fn)
{
    runRows (numRows, workPerRow, false, fn);
}

void parallelForRowsOrStop (int numRows, int64_t workPerRow, const std::function<void (int, int)>& fn)
{
    runRows (numRows, workPerRow, true, fn);
}
