#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A modal component that closes itself when the user clicks beside it or
// drops something beside it. JUCE has no such notification (and its own
// `dismiss` belongs to CallOutBox), so the toolkit routes it: a press on a
// component that the modal state blocks is remembered by a process-wide
// global mouse listener, and once no mouse button is down any more the top
// modal component gets modalDismiss. A blocked drop reaches the modal
// component's inputAttemptWhenModal, which hands it to sx::routeModalInputAttempt.
class SxModalDismissable
{
public:
    SxModalDismissable();
    virtual ~SxModalDismissable() = default;

    virtual void modalDismiss() {}
};

namespace sx
{
    // Starts the router (once per process). The main window calls it when it
    // opens; a dismissable made while any window exists starts it too.
    void installModalDismissRouter();

    // For inputAttemptWhenModal overrides: with no mouse button down the
    // attempt is a blocked drop, so the modal component is dismissed at once
    // and the answer is true; a blocked press answers false (its release
    // dismisses) and the caller goes on with its usual reaction.
    bool routeModalInputAttempt (juce::Component& modalComponent);

    // Sends modalDismiss to the top modal component, when it is dismissable.
    void dismissCurrentModalComponent();

    // The router's poll: once a blocked press has been released, dismisses
    // the top modal component. Its timer calls it; tests may call it at once.
    void checkBlockedPressReleased();
}
