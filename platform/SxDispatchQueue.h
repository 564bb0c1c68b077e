#pragma once

#include <juce_core/juce_core.h>
#include <condition_variable>
#include <functional>
#include <mutex>

// Work handed off the message thread (the encoding of a saved picture).
// Jobs run on a small pool in no promised order; whoever owns the queue
// waits for them before the process ends, so no file is left half written.
class SxDispatchQueue
{
public:
    explicit SxDispatchQueue (int numThreads = 2);
    ~SxDispatchQueue();

    void dispatchAsync (std::function<void()> job);

    // Blocks until every job handed in so far has finished.
    void waitUntilEmpty();
    int getNumPendingJobs() const;

private:
    juce::ThreadPool pool;
    mutable std::mutex lock;
    std::condition_variable finished;
    int pending = 0;

    JUCE_DECLARE_NON_COPYABLE (SxDispatchQueue)
};
