/*
 * Keeps the widget base thin: it frees its children from the last back, and passes calls on to
 * JUCE or the sx helpers.
 */
#include "SxComponent.h"

SxComponent::SxComponent (const juce::String& componentName)
{
    setName (componentName);
}

SxComponent::~SxComponent()
{
    // A child removes itself from its parent as it goes.
    while (const int count = getNumChildComponents())
        delete getChildComponent (count - 1);
}

void SxComponent::addAndMakeVisible (juce::Component* child, int zOrder)
{
    juce::Component::addAndMakeVisible (child, zOrder);
}

void SxComponent::setEnabled (bool shouldBeEnabled)
{
    juce::Component::setEnabled (shouldBeEnabled);
}

void SxComponent::modalDismiss()
{
    // The listener is a plain pointer this class does not own, so it must outlive the component or
    // be set to null first.
    if (dismissListener != nullptr)
        dismissListener->modelInputChanged (this);
}

std::unique_ptr<juce::ComponentTraverser> SxComponent::createKeyboardFocusTraverser()
{
    return sx::keepingSiblingFocus (juce::Component::createKeyboardFocusTraverser());
}

void SxComponent::inputAttemptWhenModal()
{
    // A true result means the attempt was dealt with, so JUCE's reaction is skipped.
    if (! sx::routeModalInputAttempt (*this))
        juce::Component::inputAttemptWhenModal();
}
