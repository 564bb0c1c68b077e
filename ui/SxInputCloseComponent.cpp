/*
 * Enters the modal state on construction and leaves it through a single dismissal path, which
 * Escape shares.
 */
#include "SxInputCloseComponent.h"
#include "SxComponentAdditions.h"
#include "maincomponent/GenericAppComponent.h"

SxInputCloseComponent::SxInputCloseComponent (const juce::String& name)
    : SxComponent (name)
{
    if (auto* app = getAppComponent())
        app->enterModalPanel (this, false);
}

void SxInputCloseComponent::modalDismiss()
{
    if (dismissed)
        return;

    // Set before the calls below, so a dismissal they set off stops at the guard instead of
    // running the steps twice.
    dismissed = true;

    if (auto* app = getAppComponent())
        app->exitModalPanel (this);

    setVisible (false);

    sx::deleteSoon (*this);

    // Last: the listener may delete the pop-up itself.
    SxComponent::modalDismiss();
}

bool SxInputCloseComponent::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;

    modalDismiss();
    return true;
}
