#include "UiTestFixture.h"
#include "ui/SxDelayedCall.h"

namespace
{
    class DelayedCall : public lumivale::test::UiTest
    {
    protected:
        // The message loop until the condition holds (a busy machine may be slow), then a little more.
        static void runUntil (const std::function<bool()>& done)
        {
            for (int i = 0; i < 1000 && ! done(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }
    };
}

// Runs once; a second call while the first waits takes its place.
TEST_F (DelayedCall, RunsOnceAndTheLatestCallReplacesAWaitingOne)
{
    SxDelayedCall call;
    int first = 0, second = 0;

    call.callAfter (5, [&] { ++first; });
    runUntil ([&] { return first > 0; });
    EXPECT_EQ (first, 1);

    call.callAfter (5, [&] { ++first; });
    call.callAfter (5, [&] { ++second; });
    runUntil ([&] { return second > 0; });
    EXPECT_EQ (first, 1);
    EXPECT_EQ (second, 1);
}

// Its owner's end cancels it, and the call itself may end its owner.
TEST_F (DelayedCall, EndsWithItsOwner)
{
    bool ran = false;
    auto call = std::make_unique<SxDelayedCall>();
    call->callAfter (5, [&] { ran = true; });
    call.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_FALSE (ran);

    call = std::make_unique<SxDelayedCall>();
    // What the call holds stays alive while it runs.
    auto held = std::make_shared<int> (7);
    int seen = 0;
    call->callAfter (5, [&, held] { call.reset(); seen = *held; });
    held.reset();
    runUntil ([&] { return call == nullptr; });
    EXPECT_EQ (call, nullptr);
    EXPECT_EQ (seen, 7);
}
