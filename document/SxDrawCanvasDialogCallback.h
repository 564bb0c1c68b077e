#pragma once

#include "DrawnStroke.h"

class SxDrawCanvasDialogComponent;

// Told when the signature editor's Apply button hands back its strokes.
class SxDrawCanvasDialogCallback
{
public:
    virtual ~SxDrawCanvasDialogCallback() = default;
    virtual void drawingApplied (SxDrawCanvasDialogComponent*, const DrawnStrokes&) {}
};
