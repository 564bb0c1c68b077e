#pragma once

#include "DrawnStroke.h"

class SxDrawOnCanvasComponent;

// Told when the pointer is released after a stroke on a drawing pad.
class SxDrawOnCanvasComponentCallback
{
public:
    virtual ~SxDrawOnCanvasComponentCallback() = default;
    virtual void drawingStrokeFinished (SxDrawOnCanvasComponent*, const DrawnStrokes&) {}
};
