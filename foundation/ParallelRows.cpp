#include "ParallelRows.h"
#include "PlatformHelpers.h"
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    // Below this many units of work (pixels, roughly) a job stays on the caller:
    // waking the workers costs more than it saves.
    constexpr int64_t minimumParallelWork = 1 << 16;

    thread_local bool insideBand = false;
    std::atomic<int> threadLimit { 0 };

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
        bool run (int numRows, int numThreads, const std::function<void (int, int)>& fn)
        {
            std::unique_lock<std::mutex> jobLock (jobMutex, std::try_to_lock);

            if (! jobLock.owns_lock())
                return false;

            ensureWorkers (numThreads - 1);

            // Several bands per thread even out rows of uneven cost.
            const int numBands = std::min (numRows, numThreads * 4);
            const int helpers = std::min ((int) workers.size(), numThreads - 1);

            {
                const std::lock_guard<std::mutex> lock (stateLock);
                job = &fn;
                jobRows = numRows;
                jobBands = numBands;
                nextBand.store (0);
                bandsDone = 0;
                activeHelpers = helpers;
                pendingHelpers = helpers;
                ++generation;
            }

            wake.notify_all();
            const int doneHere = doBands();

            std::unique_lock<std::mutex> lock (stateLock);
            bandsDone += doneHere;
            // Every helper checks out before the next job may reuse the counters.
            finished.wait (lock, [this] { return bandsDone == jobBands && pendingHelpers == 0; });
            job = nullptr;
            return true;
        }

    private:
        void ensureWorkers (int wanted)
        {
            while ((int) workers.size() < wanted)
            {
                const int index = (int) workers.size();
                workers.emplace_back ([this, index] { workerLoop (index); });
            }
        }

        int doBands()
        {
            int done = 0;
            insideBand = true;

            for (;;)
            {
                const int band = nextBand.fetch_add (1);

                if (band >= jobBands)
                    break;

                const int begin = (int) ((int64_t) jobRows * band / jobBands);
                const int end = (int) ((int64_t) jobRows * (band + 1) / jobBands);
                (*job) (begin, end);
                ++done;
            }

            insideBand = false;
            return done;
        }

        void workerLoop (int index)
        {
            uint64_t seen = 0;

            for (;;)
            {
                {
                    std::unique_lock<std::mutex> lock (stateLock);
                    wake.wait (lock, [&] { return stopping || generation != seen; });

                    if (stopping)
                        return;

                    seen = generation;

                    if (index >= activeHelpers)
                        continue;
                }

                const int done = doBands();

                {
                    const std::lock_guard<std::mutex> lock (stateLock);
                    bandsDone += done;
                    --pendingHelpers;

                    if (bandsDone == jobBands && pendingHelpers == 0)
                        finished.notify_all();
                }
            }
        }

        std::mutex jobMutex;
        std::mutex stateLock;
        std::condition_variable wake, finished;
        std::vector<std::thread> workers;
        const std::function<void (int, int)>* job = nullptr;
        int jobRows = 0, jobBands = 0, bandsDone = 0, activeHelpers = 0, pendingHelpers = 0;
        std::atomic<int> nextBand { 0 };
        uint64_t generation = 0;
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

void parallelForRows (int numRows, int64_t workPerRow, const std::function<void (int, int)>& fn)
{
    if (numRows <= 0)
        return;

    const int numThreads = std::min (getParallelRowsThreadCount(), numRows);

    if (numThreads > 1 && ! insideBand
         && (int64_t) numRows * std::max<int64_t> (1, workPerRow) >= minimumParallelWork
         && getPool().run (numRows, numThreads, fn))
        return;

    fn (0, numRows);
}
