#include <gtest/gtest.h>
#include "foundation/BackgroundThreadEnd.h"
#include <atomic>

namespace
{
    // Stands for a thread held up outside the program: it hears the request
    // to end only once the test lets it go.
    class HeldThread : public juce::Thread
    {
    public:
        HeldThread() : juce::Thread ("held") {}

        void run() override
        {
            while (! letGo.load())
                juce::Thread::sleep (5);

            ended = threadShouldExit();
        }

        std::atomic<bool> letGo { false }, ended { false };
    };
}

// A thread that ends when asked is waited for; one still held up after its
// time is left running rather than killed or waited for, and ends later.
TEST (BackgroundThreadEnd, AThreadStillRunningAfterItsTimeIsLeftNotKilled)
{
    {
        auto prompt = std::make_unique<HeldThread>();
        prompt->startThread();
        prompt->letGo = true;
        EXPECT_TRUE (backgroundthread::askToEnd (*prompt, 10000));
        EXPECT_TRUE (prompt->ended.load());
    }

    auto held = std::make_unique<HeldThread>();
    auto* thread = held.get();
    thread->startThread();

    backgroundthread::endOrLeave (std::move (held), 50);

    EXPECT_TRUE (thread->isThreadRunning()) << "the thread was not left running";
    thread->letGo = true;
    EXPECT_TRUE (thread->waitForThreadToExit (10000));
    EXPECT_TRUE (thread->ended.load()) << "it ended without being asked to";
}
