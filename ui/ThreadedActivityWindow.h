#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxActivityContainer;

// A job on a worker thread behind the modal busy overlay. The creator makes
// the window (the overlay shows over the document view at once and the
// workspace controls go off), may set a new status text, calls launch once
// (the message thread stays in the overlay's modal loop until the job has
// ended) and deletes the window after launch has returned.
//
// The job's thread is never killed: one killed in the middle of a GL call,
// or holding a lock, cannot end safely. When the loop ends before the job
// (a quit), launch waits for the job's end: a job that only draws is asked
// to stop at its next piece of work; one that writes a file finishes it, so
// the file is whole or as it was.
class ThreadedActivityWindow : public juce::Thread,
                               private juce::Timer
{
public:
    enum class WhenLeft
    {
        stopTheJob,
        finishTheJob
    };

    ThreadedActivityWindow (const juce::String& statusText, WhenLeft whenLeft);
    ~ThreadedActivityWindow() override;

    // The job, on the worker thread.
    void run() override = 0;

    // The status text may be set from the job too; the overlay shows it
    // within the next timer tick.
    void setStatusMessage (const juce::String& text);

    // Runs the job and returns once it has ended; true when the overlay's
    // loop was ended by the job's end, false when it was left before.
    bool launch (juce::Thread::Priority priority = juce::Thread::Priority::normal);

    virtual void timerCallback() override;

    SxActivityContainer* getOverlay() const noexcept  { return overlay.get(); }

private:
    void closeOverlay();
    void endJob();

    std::unique_ptr<SxActivityContainer> overlay;
    juce::CriticalSection statusLock;
    juce::String statusText;
    const WhenLeft whenLeft;
    bool overlayModal = false;

    JUCE_DECLARE_NON_COPYABLE (ThreadedActivityWindow)
};
