// Xlib's headers define macros (None, Bool, Status) that other files of the
// library must not see: this file is compiled on its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "SxDialogWindow.h"
#include "AppComponentAccess.h"
#include "ToolkitDisplay.h"

namespace sx
{
    // Both windows must already be on the desktop, since the native handles come from their peers.
    void keepAboveMainWindow (juce::Component& window)
    {
        auto* main = getMainWindow();
        auto* peer = window.getPeer();
        auto* mainPeer = main != nullptr ? main->getPeer() : nullptr;
        auto* display = getToolkitDisplay();

        // Equal peers mean the component lies inside the main window, which cannot be kept above
        // itself.
        if (peer == nullptr || mainPeer == nullptr || peer == mainPeer || display == nullptr)
            return;

        auto* x = juce::X11Symbols::getInstance();
        const auto dialog = (::Window) peer->getNativeHandle();
        const auto owner = (::Window) mainPeer->getNativeHandle();

        // Held to the end of the function, so the property changes and the flush run as one block
        // with respect to JUCE's other X calls.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // For 32-bit items Xlib expects an array of C longs, whatever their size in memory, so the
        // address of a Window can be passed as it is.
        x->xChangeProperty (display, dialog, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*> (&owner), 1);

        const auto type = x->xInternAtom (display, "_NET_WM_WINDOW_TYPE", False);
        const auto dialogType = x->xInternAtom (display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        x->xChangeProperty (display, dialog, type, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*> (&dialogType), 1);
        // Sends the queued requests now, without waiting for the server to answer.
        x->xFlush (display);
    }

    juce::uint64 getWindowKeptBelow (juce::Component& window)
    {
        auto* peer = window.getPeer();
        auto* display = getToolkitDisplay();

        if (peer == nullptr || display == nullptr)
            return 0;

        auto* x = juce::X11Symbols::getInstance();
        ::Atom actualType = 0;
        int actualFormat = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        juce::uint64 owner = 0;

        juce::XWindowSystemUtilities::ScopedXLock lock;

        // Asks for one item and leaves the property in place. A window without the property also
        // gives Success, but with a count of 0, so the result stays 0.
        if (x->xGetWindowProperty (display, (::Window) peer->getNativeHandle(), XA_WM_TRANSIENT_FOR, 0, 1, False,
                                   XA_WINDOW, &actualType, &actualFormat, &count, &remaining, &data) == Success
             && data != nullptr && count == 1 && actualFormat == 32)
            owner = (juce::uint64) *reinterpret_cast<::Window*> (data);

        // Xlib allocated this buffer, so it is freed even when the checks above turned its content
        // down; the owner has been copied out by then.
        if (data != nullptr)
            x->xFree (data);

        return owner;
    }
}
