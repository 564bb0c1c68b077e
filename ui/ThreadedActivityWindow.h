#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxActivityContainer;

// A job on a worker thread behind the modal busy overlay. The creator makes
// the window (the overlay shows over the document view at once and the
// workspace controls go off), may set a new status text, calls launch once
// (the message thread stays in the overlay's modal loop until the job has
// ended) and deletes the window after launch has returned.
class ThreadedActivityWindow : public juce::Thread,
                               private juce::Timer
{
public:
    ThreadedActivityWindow (const juce::String& statusText, int stopTimeoutMs);
    ~ThreadedActivityWindow() override;

    // The job, on the worker thread.
    void run() override = 0;

    // The status text may be set from the job too; the overlay shows it
    // within the next timer tick.
    void setStatusMessage (const juce::String& text);

    // Runs the job; true when the overlay's loop was ended by the job's end.
    bool launch (juce::Thread::Priority priority = juce::Thread::Priority::normal);

    virtual void timerCallback() override;

    SxActivityContainer* getOverlay() const noexcept  { return overlay.get(); }

private:
    void closeOverlay();

    std::unique_ptr<SxActivityContainer> overlay;
    juce::CriticalSection statusLock;
    juce::String statusText;
    const int stopTimeoutMs;
    bool overlayModal = false;

    JUCE_DECLARE_NON_COPYABLE (ThreadedActivityWindow)
};
