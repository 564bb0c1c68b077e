#pragma once

#include <functional>

// SIGTERM, as the end of a desktop session or a service manager sends it,
// and SIGHUP, as a terminal that closes under the program sends it, ask the
// application to quit as the window's close button does, on the message
// thread, instead of ending the process where it stands: a render is
// stopped, a save that has started is finished, the settings are written
// and the single-instance socket and lock go.
namespace terminationsignal
{
    // From the start of main: a signal that comes before the message loop
    // can hear it is kept, and carried out once install has run.
    bool catchEarly();

    // The action runs on the message thread once for each signal (one kept
    // from before included); false when the signal could not be taken over
    // (it then ends the process as before).
    bool install (std::function<void()> action);
}
