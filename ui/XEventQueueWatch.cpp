// Xlib's headers define macros (None, Bool, Status) that other files of the
// library must not see: this file is compiled on its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XEventQueueWatch.h"
#include "ToolkitDisplay.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace
{
    class XEventQueueWatch : private juce::Timer,
                             public juce::DeletedAtShutdown
    {
    public:
        XEventQueueWatch()
        {
            // A stray event waits at most this long; the look itself costs a
            // lock and no call to the server.
            startTimer (20);
        }

        ~XEventQueueWatch() override
        {
            clearSingletonInstance();
        }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (XEventQueueWatch)

    private:
        void timerCallback() override
        {
            sx::dispatchQueuedXEvents();
        }
    };

    JUCE_IMPLEMENT_SINGLETON (XEventQueueWatch)
}

namespace sx
{
    void startXEventQueueWatch()
    {
        if (getToolkitDisplay() == nullptr)
            return;

        // The desktop goes after the watch at shutdown, as objects deleted
        // then go in the reverse order of their making.
        juce::Desktop::getInstance();
        XEventQueueWatch::getInstance();
    }

    void dispatchQueuedXEvents()
    {
        auto* display = getToolkitDisplay();

        if (display == nullptr)
            return;

        auto* x = juce::X11Symbols::getInstance();
        int queued = 0;

        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            queued = x->xEventsQueued (display, QueuedAlready);
        }

        // The same reader the socket's readiness calls, which takes every
        // event Xlib holds.
        if (queued > 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
    }
}
