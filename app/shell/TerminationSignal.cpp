#include "TerminationSignal.h"
#include <juce_events/juce_events.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    int wakeReadEnd = -1, wakeWriteEnd = -1;
    bool callbackRegistered = false;

    // Only what is safe in a signal handler: one byte into the pipe.
    void onTerminationSignal (int)
    {
        const int savedErrno = errno;
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (wakeWriteEnd, &byte, 1);
        errno = savedErrno;
    }
}

bool terminationsignal::catchEarly()
{
    if (wakeWriteEnd >= 0)
        return true;

    int ends[2];

    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;

    wakeReadEnd = ends[0];
    wakeWriteEnd = ends[1];

    struct sigaction handler {};
    handler.sa_handler = onTerminationSignal;
    sigemptyset (&handler.sa_mask);
    handler.sa_flags = SA_RESTART;

    // A terminal that closes under us ends us the same orderly way; one we
    // were started to outlive (nohup) stays ignored.
    struct sigaction hangUp {};
    const bool hangUpIgnored = sigaction (SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler == SIG_IGN;

    const bool terminationCaught = sigaction (SIGTERM, &handler, nullptr) == 0;
    const bool hangUpCaught = hangUpIgnored || sigaction (SIGHUP, &handler, nullptr) == 0;
    return terminationCaught && hangUpCaught;
}

bool terminationsignal::install (std::function<void()> action)
{
    if (callbackRegistered)
        return true;

    const bool caught = catchEarly();

    if (wakeReadEnd < 0)
        return false;

    // A byte already in the pipe makes the loop call this as soon as it runs.
    juce::LinuxEventLoop::registerFdCallback (wakeReadEnd, [action = std::move (action)] (int fd)
    {
        char bytes[16];

        while (::read (fd, bytes, sizeof (bytes)) > 0) {}

        action();
    });

    callbackRegistered = true;
    return caught;
}
