#pragma once

#include <juce_graphics/juce_graphics.h>

class SxBrushTool;
class SxImageAlphaByte;

// What a brush tool asks of the layer it paints on. Every operation has an
// answer that suits a layer with nothing to add.
class SxBrushToolCallback
{
public:
    virtual ~SxBrushToolCallback() = default;

    virtual void brushToolEvent (SxBrushTool* tool) {}
    // The mask a stamping tool would paint into; the line tools never stamp themselves.
    virtual SxImageAlphaByte* getBrushTarget (SxBrushTool* tool) { return nullptr; }
    virtual juce::Point<float> mapDocumentPoint (SxBrushTool* tool, juce::Point<float> point) { return point; }
    // Distance between dabs along a drag, in document pixels.
    virtual float getDabSpacing (float tipWidth) { return tipWidth / 5.0f; }
    virtual void brushStrokeFinished (SxBrushTool* tool) {}
};
