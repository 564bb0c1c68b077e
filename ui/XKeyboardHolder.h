#pragma once

// Who holds the display's keyboard, and the time our requests for it carry.
//
// Without a window manager the display alone decides who holds the keyboard,
// by the time each request for it carries: one older than the last change of
// holder is ignored. The toolkit asks "as of now" (it reads the time from a
// window property that nothing sets), so a window of ours that opened, or a
// control that took the focus, a moment after the user had clicked another
// program's window took the keyboard from under them. Once stamped, a request
// of ours made while another program holds the keyboard carries the time of
// the user's last key or click in a window of ours (before the first, the
// time the program started): the display grants it only when the user came
// back to us after giving the keyboard away. Requests that move the keyboard
// between our own windows, or take it from nobody, go as they are; so does
// every request under a window manager.
namespace sx
{
    enum class KeyboardHolder
    {
        nobody,          // no window, the screen's root, or wherever the pointer is while it is over no window
        us,              // a window of ours, or wherever the pointer is while it is over one
        anotherProgram   // another program's window, or wherever the pointer is while it is over one
    };

    // Asks the display; nobody without a display. On the message thread.
    KeyboardHolder findKeyboardHolder();

    // A window manager runs on the display (it names itself on the root);
    // false without a display.
    bool isWindowManaged();

    // Once per process, on the message thread, once the toolkit holds a
    // display and before the first window; does nothing without a display.
    void stampKeyboardRequests();

    // The time a request made while another program holds the keyboard
    // carries: 0 (as of now) until stamping starts.
    unsigned long getKeyboardRequestTime();
}
