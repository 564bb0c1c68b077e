#include "GenericAppComponent.h"
#include "foundation/SxImageRgbaBytes.h"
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
    setProductNames (component);
    setLayerServices (component);
}

juce::Component* GenericAppComponent::getMainComponent()
{
    return nullptr;
}

void GenericAppComponent::readProject (const juce::File&) {}

SxOwned<SxImageRgbaBytes> GenericAppComponent::renderFullSize()
{
    return nullptr;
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
