/*
 * Keeps one current stop per thread; each Scope saves the previous one and restores it, so nested
 * scopes must end in reverse order.
 */
#include "WorkStop.h"

namespace
{
    thread_local const WorkStop* currentStop = nullptr;
}

const WorkStop* workstop::current() noexcept
{
    return currentStop;
}

bool workstop::requested() noexcept
{
    return currentStop != nullptr && currentStop->stopRequested();
}

void workstop::check()
{
    if (requested())
        throw WorkStopped();
}

workstop::Scope::Scope (const WorkStop* stop) noexcept : previous (currentStop)
{
    currentStop = stop;
}

workstop::Scope::~Scope()
{
    currentStop = previous;
}
