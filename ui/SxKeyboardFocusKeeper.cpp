/*
 * Watches one panel and field at a time through a focus listener and a 50 ms timer, both of which
 * end in the same check. That check gives the field the keyboard only when its conditions on
 * panel, field, focus and window all hold.
 */
#include "SxKeyboardFocusKeeper.h"

SxKeyboardFocusKeeper::~SxKeyboardFocusKeeper()
{
    stop();
}

void SxKeyboardFocusKeeper::keep (juce::Component& newPanel, juce::Component& newField)
{
    // Drops the previous pair first, so the keeper can be reused for another panel.
    stop();
    panel = &newPanel;
    field = &newField;

    if (field->isShowing())
        field->grabKeyboardFocus();

    juce::Desktop::getInstance().addFocusChangeListener (this);
    startTimer (50);
}

void SxKeyboardFocusKeeper::stop()
{
    if (field == nullptr && panel == nullptr && ! isTimerRunning())
        return;

    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    panel = nullptr;
    field = nullptr;
}

void SxKeyboardFocusKeeper::check()
{
    auto* peer = field != nullptr ? field->getPeer() : nullptr;
    check (peer != nullptr && peer->isFocused());
}

void SxKeyboardFocusKeeper::check (bool windowHoldsKeyboard)
{
    if (panel == nullptr || field == nullptr)
    {
        // Either component has been deleted, so the listener and timer have nothing left to serve.
        stop();
        return;
    }

    // A question over the panel keeps its own keyboard.
    if (! panel->isCurrentlyModal (true) || ! field->isShowing() || ! field->isEnabled())
        return;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused != nullptr && (focused == panel.getComponent() || panel->isParentOf (focused)))
        return;

    // Another window or program has the keyboard: never taken from it.
    if (windowHoldsKeyboard)
        field->grabKeyboardFocus();
}
