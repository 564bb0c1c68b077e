#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sx
{
    // Marks a window of its own (a file panel, an alert window) as a dialog
    // of the main window, which a window manager keeps above the main
    // window. Left an ordinary window, it went under the main window at the
    // user's first click there and waited unseen, modal and holding the
    // keyboard: the program took no click and no key, Ctrl+Q and Escape
    // included. Nothing happens without a main window or a display.
    void keepAboveMainWindow (juce::Component& window);

    // The window the given one is kept above, or 0: its WM_TRANSIENT_FOR.
    juce::uint64 getWindowKeptBelow (juce::Component& window);
}
