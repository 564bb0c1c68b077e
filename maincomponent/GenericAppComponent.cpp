/*
 * Holds the one installed main component and the defaults for an application without a workspace.
 */
#include "GenericAppComponent.h"
#include "foundation/InstalledPointer.h"
#include "foundation/SxImageRgbaBytes.h"

namespace
{
    InstalledPointer<GenericAppComponent> currentAppComponent;
}

GenericAppComponent* getAppComponent()
{
    return currentAppComponent.get();
}

// Null uninstalls, and the name and layer services are switched in the same call so that all three
// agree.
void setAppComponent (GenericAppComponent* component)
{
    currentAppComponent.install (component);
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

juce::String GenericAppComponent::fullSizeFailureText() const
{
    return "The picture could not be rendered at its full size.";
}

HeadlessAppComponent::HeadlessAppComponent()
{
    setAppComponent (this);
}

HeadlessAppComponent::~HeadlessAppComponent()
{
    // Another component may have been installed since; only our own registration is withdrawn.
    if (getAppComponent() == this)
        setAppComponent (nullptr);
}
