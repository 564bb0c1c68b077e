#pragma once

#include <juce_core/juce_core.h>
#include <memory>

// The end of a thread that serves the program in the background and faces
// the outside (a server, another launch of the program). It is asked to end
// and given a moment; one that has not ended by then is left to end with the
// process: never killed (a thread killed inside a library, or holding a lock,
// cannot end safely) and never waited for any longer, so that it cannot hold
// up a quit. Only for a thread that, once asked to end, touches nothing but
// its own object.
namespace backgroundthread
{
    // Asks the thread to end and waits up to waitMs; true when it has ended.
    bool askToEnd (juce::Thread& thread, int waitMs);

    // Asks it to end; deletes it once ended, or else keeps it, still
    // running, to the end of the process.
    void endOrLeave (std::unique_ptr<juce::Thread> thread, int waitMs);
}
