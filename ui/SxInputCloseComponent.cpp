#include "SxInputCloseComponent.h"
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

    dismissed = true;

    if (auto* app = getAppComponent())
        app->exitModalPanel (this);

    setVisible (false);

    juce::MessageManager::callAsync ([self = juce::Component::SafePointer<juce::Component> (this)]
    {
        delete self.getComponent();
    });

    // Last: the listener may delete the pop-up itself.
    SxComponent::modalDismiss();
}
