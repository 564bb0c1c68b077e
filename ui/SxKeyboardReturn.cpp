// Xlib's headers define macros (None, Bool, Status) that other files of the
// library must not see: this file is compiled on its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "SxKeyboardReturn.h"

namespace
{
    ::Display* getDisplay()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }

    // The look costs no call to the server until the keyboard has left us.
    constexpr int checkIntervalMs = 50;
}

SxKeyboardReturn::SxKeyboardReturn (juce::Component& mainWindow)
    : window (mainWindow)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    startTimer (checkIntervalMs);
}

SxKeyboardReturn::~SxKeyboardReturn()
{
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void SxKeyboardReturn::look()
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
    {
        lastHolder = focused;
        held = true;
        return;
    }

    // The user's move to another program's window, or to nothing with our
    // windows all still there, is theirs.
    if (! held || (lastHolder != nullptr && lastHolder->isShowing()))
        return;

    held = false;
    check();
}

bool SxKeyboardReturn::isKeyboardUnclaimed()
{
    auto* display = getDisplay();

    if (display == nullptr)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    ::Window focused = 0;
    int revertTo = 0;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    x->xGetInputFocus (display, &focused, &revertTo);

    return focused == None || focused == PointerRoot || focused == x->xDefaultRootWindow (display);
}

bool SxKeyboardReturn::check()
{
    auto* peer = window.getPeer();
    auto* display = getDisplay();

    if (peer == nullptr || display == nullptr || ! window.isShowing() || peer->isMinimised() || ! isKeyboardUnclaimed())
        return false;

    auto* x = juce::X11Symbols::getInstance();
    const auto handle = (::Window) peer->getNativeHandle();
    XWindowAttributes attributes {};

    juce::XWindowSystemUtilities::ScopedXLock lock;

    if (x->xGetWindowAttributes (display, handle, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;

    // The current time, not the window's last user time: that one is older
    // than the focus the closed window took, so the server would ignore it.
    x->xSetInputFocus (display, handle, RevertToParent, CurrentTime);
    x->xFlush (display);
    return true;
}
