#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Gives the main window the keyboard back when a window of ours (an alert,
// a progress window, a file panel) has gone and the display left the
// keyboard with no window. Without a window manager the server hands the
// focus of a closed window to the screen's root, and the toolkit, which
// takes the keyboard to be its own still, does not ask for it back: every
// key went nowhere until a click. A window manager, or another program that
// holds the keyboard (its window, or the pointer over it when keys follow
// the pointer), is left alone.
class SxKeyboardReturn : private juce::FocusChangeListener,
                         private juce::Timer
{
public:
    explicit SxKeyboardReturn (juce::Component& mainWindow);
    ~SxKeyboardReturn() override;

    // Looks once: true when it gave the main window the keyboard.
    bool check();

    // The display holds the keyboard in no window (none, the root, or
    // wherever the pointer is while it is over no window); false without a
    // display.
    static bool isKeyboardUnclaimed();

private:
    // Asks the server when the component that last held the keyboard has
    // gone from the screen, with its window, and left it with none of ours;
    // and, with no window manager, for a while after any change of focus or
    // of our windows: the toolkit may believe its own ask for the keyboard
    // was granted when the server ignored it.
    void look();
    void globalFocusChanged (juce::Component*) override;
    void timerCallback() override                          { look(); }

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> lastHolder;
    bool held = false;
    juce::uint32 watchUntilMs = 0;

    JUCE_DECLARE_NON_COPYABLE (SxKeyboardReturn)
};
