#pragma once

#include <exception>

// A long job (a composition and the drawing under it) asks between its
// pieces of work (layers, strokes, batches, bands) whether whoever runs it
// wants it to stop. A stop unwinds as WorkStopped, through the same paths
// that clean up after a failure; the job's owner tells the one from the other.
class WorkStop
{
public:
    virtual ~WorkStop() = default;

    // Asked from any thread that works for the job.
    virtual bool stopRequested() const noexcept = 0;
};

struct WorkStopped final : std::exception
{
    const char* what() const noexcept override  { return "the work was stopped"; }
};

namespace workstop
{
    // The stop the work on this thread answers to; null when none.
    const WorkStop* current() noexcept;

    bool requested() noexcept;

    // Throws WorkStopped when the work on this thread has been asked to stop.
    void check();

    // While it lives, the work on this thread answers to stop (null: to
    // none); the one before comes back after it. Helpers that work for
    // another thread's job answer to that job's stop.
    class Scope
    {
    public:
        explicit Scope (const WorkStop* stop) noexcept;
        ~Scope();

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        const WorkStop* const previous;
    };
}
