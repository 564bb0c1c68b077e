#pragma once

#include "SxBrushTool.h"

class SxBrushLineToolCallback;

// The mask brush tool of the drawing layers: turns a drag into evenly spaced
// dabs that it reports, with the finished point list, to its layer.
class SxBrushLineTool : public SxBrushTool
{
public:
    SxBrushLineTool (const juce::String& componentName, bool eraseMode);
    ~SxBrushLineTool() override;

    void setCallback (SxBrushLineToolCallback* newCallback) noexcept { callback = newCallback; }
    SxBrushLineToolCallback* getCallback() const noexcept            { return callback; }

private:
    SxBrushLineToolCallback* callback = nullptr;
};
