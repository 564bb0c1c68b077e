#pragma once

#include <juce_events/juce_events.h>
#include <functional>

// A call made once, a while from now, held by the object it works on: that
// object's end cancels it. A call the timer list holds by itself outlives
// its object and, with the program ending before it is due, is never freed.
// Made, run and ended on the message thread.
class SxDelayedCall : private juce::Timer
{
public:
    SxDelayedCall() = default;
    ~SxDelayedCall() override;

    // Runs work once after the delay; a call still waiting is dropped.
    void callAfter (int milliseconds, std::function<void()> work);

private:
    void timerCallback() override;

    std::function<void()> pending;

    JUCE_DECLARE_NON_COPYABLE (SxDelayedCall)
};
