#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the keyboard in the text field of a modal panel while the panel is
// open. The field asks for it as the panel opens, but when the window does not
// hold the keyboard at that moment (a menu has just closed, a window manager
// is still making the window active), the ask is lost and the window later
// gives the keyboard back to whatever had it before: typed text went nowhere.
// So whenever the window holds the keyboard, the panel is the foremost modal
// component and the keyboard rests outside the panel, the field takes it.
// The user's own move to another control of the panel is left alone.
class SxKeyboardFocusKeeper : private juce::FocusChangeListener,
                              private juce::Timer
{
public:
    SxKeyboardFocusKeeper() = default;
    ~SxKeyboardFocusKeeper() override;

    // Gives the field the keyboard now, and again whenever it strays, until stop.
    void keep (juce::Component& panel, juce::Component& field);
    void stop();
    bool isKeeping() const noexcept    { return field != nullptr; }

    // Looks where the keyboard is and takes it back when it strayed: run on
    // every focus change and, for a window that regains the keyboard without
    // giving it to any component, by a short timer.
    void check();
    // The same, told whether the window holds the keyboard (the display's
    // answer, which tests sharing a display cannot pin).
    void check (bool windowHoldsKeyboard);

private:
    void globalFocusChanged (juce::Component*) override    { check(); }
    void timerCallback() override                          { check(); }

    juce::Component::SafePointer<juce::Component> panel, field;

    JUCE_DECLARE_NON_COPYABLE (SxKeyboardFocusKeeper)
};
