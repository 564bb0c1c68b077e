#include "GenericAppComponent.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>

namespace
{
    std::atomic<GenericAppComponent*> currentAppComponent { nullptr };
}

GenericAppComponent* getAppComponent()
{
    return currentAppComponent.load();
}

void setAppComponent (GenericAppComponent* component)
{
    currentAppComponent.store (component);
}

juce::Component* GenericAppComponent::getMainComponent()
{
    return dynamic_cast<juce::Component*> (this);
}

HeadlessAppComponent::HeadlessAppComponent()
{
    setAppComponent (this);
}

HeadlessAppComponent::~HeadlessAppComponent()
{
    if (getAppComponent() == this)
        setAppComponent (nullptr);
}
