#include "SxDelayedCall.h"

SxDelayedCall::~SxDelayedCall()
{
    stopTimer();
}

void SxDelayedCall::callAfter (int milliseconds, std::function<void()> work)
{
    pending = std::move (work);
    startTimer (juce::jmax (1, milliseconds));
}

void SxDelayedCall::timerCallback()
{
    stopTimer();
    // Taken out first: the call may end the owner, and this with it.
    auto work = std::move (pending);
    pending = nullptr;

    if (work)
        work();
}
