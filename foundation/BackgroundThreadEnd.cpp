/*
 * Ends a thread within a time limit, or else moves its object into a list that is not destroyed.
 */
#include "BackgroundThreadEnd.h"
#include <mutex>
#include <vector>

bool backgroundthread::askToEnd (juce::Thread& thread, int waitMs)
{
    thread.signalThreadShouldExit();
    // The exit flag alone does not wake a thread sleeping in its wait call, so notify follows it.
    thread.notify();
    return thread.waitForThreadToExit (waitMs);
}

void backgroundthread::endOrLeave (std::unique_ptr<juce::Thread> thread, int waitMs)
{
    if (thread == nullptr || askToEnd (*thread, waitMs))
        return;

    DBG ("A background thread is left running to the end of the process: " << thread->getThreadName());

    // Never destroyed: a thread's object waits for its thread as it goes.
    static std::mutex lock;
    static auto* left = new std::vector<juce::Thread*>();
    const std::lock_guard<std::mutex> held (lock);
    left->push_back (thread.release());
}
