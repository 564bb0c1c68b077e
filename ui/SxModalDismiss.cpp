/*
 * Closes the top modal component after a click beside it. A global listener notes a press that the
 * modal state blocks, a timer waits until no mouse button is held, and only then is modalDismiss
 * sent. Blocked drops skip the wait and go through routeModalInputAttempt. One router serves the
 * whole process, and all of this belongs on the message thread.
 */
#include "SxModalDismiss.h"

namespace
{
    class ModalDismissRouter : private juce::MouseListener,
                               private juce::Timer,
                               public juce::DeletedAtShutdown
    {
    public:
        ModalDismissRouter()
        {
            juce::Desktop::getInstance().addGlobalMouseListener (this);
        }

        ~ModalDismissRouter() override
        {
            juce::Desktop::getInstance().removeGlobalMouseListener (this);
            // Resets the shared pointer, so later lookups find null and not a deleted router.
            clearSingletonInstance();
        }

        void checkForRelease()
        {
            if (! waitingForRelease || juce::Desktop::getInstance().getNumDraggingMouseSources() > 0)
                return;

            // Disarmed before dismissing, because modalDismiss runs foreign code that could lead
            // back here and would dismiss a second time.
            waitingForRelease = false;
            stopTimer();
            sx::dismissCurrentModalComponent();
        }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ModalDismissRouter)

    private:
        bool waitingForRelease = false;

        // JUCE hands blocked presses to the global listeners but drops the
        // matching release without telling anybody, hence the poll.
        void mouseDown (const juce::MouseEvent& event) override
        {
            auto* target = event.eventComponent;

            // Presses inside the modal component are not blocked, so they never arm the router.
            if (target == nullptr || ! target->isCurrentlyBlockedByAnotherModalComponent())
                return;

            waitingForRelease = true;
            // A further blocked press before the release just restarts the timer; one dismissal
            // follows.
            startTimer (10);
        }

        void timerCallback() override
        {
            checkForRelease();
        }
    };

    JUCE_IMPLEMENT_SINGLETON (ModalDismissRouter)
}

SxModalDismissable::SxModalDismissable()
{
    // Only where windows exist: headless tools make components without a display.
    if (juce::ComponentPeer::getNumPeers() > 0)
        sx::installModalDismissRouter();
}

namespace sx
{
    void installModalDismissRouter()
    {
        // The first call creates the router and registers its listener; later calls find it
        // already there.
        ModalDismissRouter::getInstance();
    }

    bool routeModalInputAttempt (juce::Component& modalComponent)
    {
        // A button still held means a press, which the router handles on release; dismissing now
        // as well would do it twice.
        if (juce::Desktop::getInstance().getNumDraggingMouseSources() > 0)
            return false;

        if (auto* dismissable = dynamic_cast<SxModalDismissable*> (&modalComponent))
            dismissable->modalDismiss();

        // True even when the component is not dismissable and nothing was closed.
        return true;
    }

    void dismissCurrentModalComponent()
    {
        // The cast also yields null when no component is modal. The target is whichever is on top
        // now, not necessarily the one that blocked the press.
        if (auto* dismissable = dynamic_cast<SxModalDismissable*> (juce::Component::getCurrentlyModalComponent()))
            dismissable->modalDismiss();
    }

    void checkBlockedPressReleased()
    {
        // Looks the router up without creating it, so polling never installs the listener.
        if (auto* router = ModalDismissRouter::getInstanceWithoutCreating())
            router->checkForRelease();
    }
}
