#include "SxTool.h"
#include "ui/SxToolCallback.h"

SxTool::SxTool (const juce::String& componentName)
    : SxComponent (componentName),
      optionsComponent (std::make_unique<SxComponent> ("toolOptionsComponent"))
{
}

SxTool::~SxTool() = default;

void SxTool::setActive (bool shouldBeActive)
{
    active = shouldBeActive;

    for (auto* listener : { toolListener, secondToolListener })
        if (listener != nullptr)
            listener->toolActiveChanged (this, shouldBeActive);
}
