/*
 * Counts jobs under one mutex from hand-in to finish; waiting sleeps until the count is zero, so a
 * job must not wait on its own queue.
 */
#include "SxDispatchQueue.h"

SxDispatchQueue::SxDispatchQueue (int numThreads)
    : pool (juce::jmax (1, numThreads))
{
}

SxDispatchQueue::~SxDispatchQueue()
{
    waitUntilEmpty();
}

void SxDispatchQueue::dispatchAsync (std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Counted before the pool gets the job, so a waiter cannot miss one not yet started.
        ++pending;
    }

    pool.addJob ([this, job = std::move (job)]
    {
        job();

        const std::lock_guard<std::mutex> guard (lock);
        --pending;
        finished.notify_all();
    });
}

void SxDispatchQueue::waitUntilEmpty()
{
    std::unique_lock<std::mutex> guard (lock);
    finished.wait (guard, [this] { return pending == 0; });
}

int SxDispatchQueue::getNumPendingJobs() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return pending;
}
