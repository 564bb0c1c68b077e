// Xlib's headers define macros (None, Bool, Status) that other files of the
// library must not see: this file is compiled on its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XKeyboardHolder.h"
#include "ToolkitDisplay.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>

namespace
{
    // Deeper than any window tree a desktop builds: a loop guard only.
    constexpr int deepestTree = 32;

    bool isPeerWindow (::Window window)
    {
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            if ((::Window) juce::ComponentPeer::getPeer (i)->getNativeHandle() == window)
                return true;

        return false;
    }

    // The window, or one it lies in, is one of our windows.
    bool isOurs (::Display* display, ::Window window)
    {
        auto* x = juce::X11Symbols::getInstance();
        const auto root = x->xDefaultRootWindow (display);

        for (int depth = 0; window != 0 && window != root && depth < deepestTree; ++depth)
        {
            if (isPeerWindow (window))
                return true;

            ::Window treeRoot = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;

            if (x->xQueryTree (display, window, &treeRoot, &parent, &children, &count) == 0)
                return false;

            if (children != nullptr)
                x->xFree (children);

            window = parent;
        }

        return false;
    }

    // Keys that go wherever the pointer is: whose window that is.
    sx::KeyboardHolder findHolderUnderPointer (::Display* display)
    {
        auto* x = juce::X11Symbols::getInstance();
        ::Window window = x->xDefaultRootWindow (display);
        bool overAWindow = false;

        for (int depth = 0; depth < deepestTree; ++depth)
        {
            ::Window pointerRoot = 0, child = 0;
            int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
            unsigned int buttons = 0;

            if (! x->xQueryPointer (display, window, &pointerRoot, &child, &rootX, &rootY, &windowX, &windowY, &buttons) || child == 0)
                break;

            if (isPeerWindow (child))
                return sx::KeyboardHolder::us;

            overAWindow = true;
            window = child;
        }

        return overAWindow ? sx::KeyboardHolder::anotherProgram : sx::KeyboardHolder::nobody;
    }

    // Xlib's KeyPress, whose macro the toolkit's headers take away.
    constexpr int keyPressEvent = 2;

    // Server times of the user's last key or click in a window of ours, and
    // of the program's start.
    std::atomic<unsigned long> lastUserInputTime { 0 };
    std::atomic<unsigned long> startTime { 0 };

    juce::X11Symbols::XNextEvent readNextEvent = nullptr;
    juce::X11Symbols::XSetInputFocus askForKeyboard = nullptr;

    // Every event the toolkit handles passes here first, so a click's time is
    // known before the toolkit's answer to it asks for the keyboard.
    int readNextEventNotingInput (::Display* display, XEvent* event)
    {
        const int result = readNextEvent (display, event);

        if (event->type == keyPressEvent)
            lastUserInputTime = (unsigned long) event->xkey.time;
        else if (event->type == ButtonPress)
            lastUserInputTime = (unsigned long) event->xbutton.time;

        return result;
    }

    void askForKeyboardStamped (::Display* display, ::Window window, int revertTo, ::Time time)
    {
        if (time == CurrentTime && juce::MessageManager::existsAndIsCurrentThread()
             && sx::findKeyboardHolder() == sx::KeyboardHolder::anotherProgram && ! sx::isWindowManaged())
            time = (::Time) sx::getKeyboardRequestTime();

        askForKeyboard (display, window, revertTo, time);
    }

    // The display's time now: an empty change to a property of a window that
    // listens for it comes back stamped (the usual way to learn it).
    unsigned long askServerTime (::Display* display)
    {
        auto* x = juce::X11Symbols::getInstance();
        XSetWindowAttributes attributes {};
        attributes.event_mask = PropertyChangeMask;
        attributes.override_redirect = True;
        const auto window = x->xCreateWindow (display, x->xDefaultRootWindow (display), -1, -1, 1, 1, 0, 0, InputOnly, nullptr,
                                              CWEventMask | CWOverrideRedirect, &attributes);

        if (window == 0)
            return 0;

        x->xChangeProperty (display, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, (const unsigned char*) "", 0);
        x->xSync (display, False);

        XEvent event {};
        const bool stamped = x->xCheckTypedWindowEvent (display, window, PropertyNotify, &event) != 0;
        x->xDestroyWindow (display, window);
        return stamped ? (unsigned long) event.xproperty.time : 0;
    }
}

namespace sx
{
    KeyboardHolder findKeyboardHolder()
    {
        auto* display = getToolkitDisplay();

        if (display == nullptr)
            return KeyboardHolder::nobody;

        auto* x = juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        ::Window focused = 0;
        int revertTo = 0;
        x->xGetInputFocus (display, &focused, &revertTo);

        if (focused == None || focused == x->xDefaultRootWindow (display))
            return KeyboardHolder::nobody;

        if (focused == PointerRoot)
            return findHolderUnderPointer (display);

        return isOurs (display, focused) ? KeyboardHolder::us : KeyboardHolder::anotherProgram;
    }

    bool isWindowManaged()
    {
        auto* display = getToolkitDisplay();

        if (display == nullptr)
            return false;

        auto* x = juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto atom = x->xInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);

        if (atom == None)
            return false;

        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        const bool named = x->xGetWindowProperty (display, x->xDefaultRootWindow (display), atom, 0, 1, False, XA_WINDOW,
                                                  &type, &format, &count, &remaining, &data) == Success
                            && type == XA_WINDOW && format == 32 && count == 1;

        if (data != nullptr)
            x->xFree (data);

        return named;
    }

    void stampKeyboardRequests()
    {
        auto* display = getToolkitDisplay();

        if (display == nullptr || askForKeyboard != nullptr)
            return;

        auto* x = juce::X11Symbols::getInstance();

        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            startTime = askServerTime (display);
        }

        readNextEvent = x->xNextEvent;
        askForKeyboard = x->xSetInputFocus;
        x->xNextEvent = readNextEventNotingInput;
        x->xSetInputFocus = askForKeyboardStamped;
    }

    unsigned long getKeyboardRequestTime()
    {
        const auto input = lastUserInputTime.load();
        return input != 0 ? input : startTime.load();
    }
}
