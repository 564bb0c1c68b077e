// Xlib's headers define macros (None, Bool, Status) that other files of the
// library must not see: this file is compiled on its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "SxKeyboardReturn.h"
#include "XKeyboardHolder.h"
#include "ToolkitDisplay.h"

namespace
{
    // The look costs no call to the server until the keyboard has left us,
    // or until our focus or windows have just changed.
    constexpr int checkIntervalMs = 50;

    // Long enough for a window's close, and the toolkit's ask that follows
    // it, to reach the server on a busy machine.
    constexpr juce::uint32 watchAfterChangeMs = 2000;

    // Where the keyboard belongs: a modal window of ours that stands on its
    // own, else the main window.
    juce::Component& keyboardOwner (juce::Component& mainWindow)
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            if (auto* top = modal->getTopLevelComponent(); top != nullptr && top != &mainWindow && top->isShowing())
                return *top;

        return mainWindow;
    }
}

SxKeyboardReturn::SxKeyboardReturn (juce::Component& mainWindow)
    : window (mainWindow)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    watchUntilMs = juce::Time::getMillisecondCounter() + watchAfterChangeMs;
    startTimer (checkIntervalMs);
}

SxKeyboardReturn::~SxKeyboardReturn()
{
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void SxKeyboardReturn::globalFocusChanged (juce::Component*)
{
    // The toolkit tells this on every move of its focus and whenever one of
    // our windows goes.
    watchUntilMs = juce::Time::getMillisecondCounter() + watchAfterChangeMs;
    look();
}

void SxKeyboardReturn::look()
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
    {
        lastHolder = focused;
        held = true;
    }
    // The user's move to another program's window, or to nothing with our
    // windows all still there, is theirs.
    else if (held && (lastHolder == nullptr || ! lastHolder->isShowing()))
    {
        held = false;

        if (check())
            return;
    }

    // After a window of ours closed the toolkit goes on believing the
    // keyboard is back while the server left it with no window. With no
    // window manager to hand it over, the server's word is asked for a while
    // after every such change.
    if (watchUntilMs == 0)
        return;

    if ((juce::int32) (juce::Time::getMillisecondCounter() - watchUntilMs) >= 0)
    {
        watchUntilMs = 0;
        return;
    }

    if (isKeyboardUnclaimed() && ! sx::isWindowManaged())
        check();
}

bool SxKeyboardReturn::isKeyboardUnclaimed()
{
    return sx::getToolkitDisplay() != nullptr && sx::findKeyboardHolder() == sx::KeyboardHolder::nobody;
}

bool SxKeyboardReturn::check()
{
    auto& owner = keyboardOwner (window);
    auto* peer = owner.getPeer();
    auto* display = sx::getToolkitDisplay();

    if (peer == nullptr || display == nullptr || ! owner.isShowing() || peer->isMinimised() || ! isKeyboardUnclaimed())
        return false;

    auto* x = juce::X11Symbols::getInstance();
    const auto handle = (::Window) peer->getNativeHandle();
    XWindowAttributes attributes {};

    juce::XWindowSystemUtilities::ScopedXLock lock;

    if (x->xGetWindowAttributes (display, handle, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;

    // As of now: the keyboard lies with nobody, so taking it takes it from no one.
    x->xSetInputFocus (display, handle, RevertToParent, CurrentTime);
    x->xFlush (display);
    return true;
}
