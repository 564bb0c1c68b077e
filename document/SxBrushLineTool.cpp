#include "SxBrushLineTool.h"

SxBrushLineTool::SxBrushLineTool (const juce::String& componentName, bool eraseMode)
    : SxBrushTool (componentName, eraseMode)
{
}

SxBrushLineTool::~SxBrushLineTool() = default;
