#include "GenericAppComponent.h"
#include "foundation/SxImageRgbaBytes.h"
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
    setProductNames (component);
}

juce::Component* GenericAppComponent::getMainComponent()
{
    return dynamic_cast<juce::Component*> (this);
}

void GenericAppComponent::readProject (const juce::File& file)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Cannot Open Project",
                                            "\"" + file.getFileName() + "\" is a project; opening projects is not supported yet.");
}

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
