#include "SxTool.h"

SxTool::SxTool (const juce::String& componentName)
    : SxComponent (componentName)
{
}

SxTool::~SxTool() = default;

void SxTool::setActive (bool shouldBeActive)
{
    active = shouldBeActive;
}
