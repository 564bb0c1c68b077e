#pragma once

// JUCE reads window events when the X connection's socket turns readable.
// An Xlib call that waits for a reply (the window's OpenGL swap on its own
// thread, a pointer query from a timer) reads whatever events came meanwhile
// into Xlib's own queue, and the socket stays quiet: a click lies there until
// the next event arrives, which may be never. The watch looks at that queue
// from the message thread and hands what lies there to JUCE's reader.
namespace sx
{
    // Once per process, on the message thread, once the toolkit holds a
    // display; does nothing without one.
    void startXEventQueueWatch();

    // One look at the queue, as the watch's timer takes it (for tests).
    void dispatchQueuedXEvents();
}
