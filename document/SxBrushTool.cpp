#include "SxBrushTool.h"

SxBrushTool::SxBrushTool (const juce::String& componentName, bool shouldErase)
    : SxTool (componentName), eraseMode (shouldErase)
{
}

SxBrushTool::~SxBrushTool() = default;

void SxBrushTool::setBrushSize (float newSize)
{
    brushSize = newSize;
    settingsChanged();
}

void SxBrushTool::setSoftness (float newSoftness)
{
    softness = newSoftness;
    settingsChanged();
}

void SxBrushTool::setOpacity (float newStrength)
{
    strength = newStrength;
    settingsChanged();
}

void SxBrushTool::settingsChanged()
{
    // The cursor shows the brush diameter; it only exists while the tool is on.
    if (isActive())
        updateCursor();
}
