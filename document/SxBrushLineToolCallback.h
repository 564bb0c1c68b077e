#pragma once

#include "SxBrushToolCallback.h"

class SxBrushLineTool;
class SxBrush;
class GenericAppDocument;

// How a brush-line tool reports a stroke to its layer: every evenly spaced
// dab as it is laid, then the whole point list when the pointer is released.
// Points are in document (working image) pixels.
class SxBrushLineToolCallback : public SxBrushToolCallback
{
public:
    // The first dab of a stroke passes its point twice.
    virtual void drawBrushSegment (SxBrushLineTool* tool, juce::Point<float> point, juce::Point<float> previous,
                                   SxBrush* brush, bool erase) {}
    virtual void paintBrushOverlay (SxBrushLineTool* tool, juce::Graphics& g, GenericAppDocument* view) {}
    virtual void brushLineFinished (SxBrushLineTool* tool, const juce::Array<juce::Point<float>>& points) {}
    // True: the tool itself asks for a render of the touched area after each step.
    virtual bool shouldRepaintWhileDrawing() { return false; }
};
