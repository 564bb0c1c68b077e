#include "GenericAppComponent.h"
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

HeadlessAppComponent::HeadlessAppComponent()
{
    setAppComponent (this);
}

HeadlessAppComponent::~HeadlessAppComponent()
{
    if (getAppComponent() == this)
        setAppComponent (nullptr);
}
