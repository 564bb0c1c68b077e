#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

// The process-wide recursive lock that serialises all GPU use. EGL lets the
// private context be current on one thread at a time, so the outermost hold
// of a thread makes the context current on it and the end of that hold
// releases it again (no context current on the thread afterwards).
//
//     const GLLock::ScopedLockType lock (glLock);
//     ... GL work ...
class GLLock
{
public:
    GLLock() = default;
    GLLock (const GLLock&) = delete;
    GLLock& operator= (const GLLock&) = delete;

    void enter() const noexcept;
    bool tryEnter() const noexcept;
    void exit() const noexcept;

    bool isHeldByCurrentThread() const noexcept;

    using ScopedLockType = juce::GenericScopedLock<GLLock>;

private:
    void becameOwner() const noexcept;

    juce::CriticalSection section;
    mutable std::atomic<juce::Thread::ThreadID> owner { nullptr };
    mutable int depth = 0; // only touched by the owning thread
};

extern GLLock glLock;
