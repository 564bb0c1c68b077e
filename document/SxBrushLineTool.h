/*
 * Declares a brush tool that keeps the current stroke as document points and passes drawing to a
 * callback. Pointer handlers and the begin, continue and end calls feed the same private stroke
 * steps, and the getters expose the result.
 */
#pragma once

#include "SxBrushTool.h"

class SxBrushLineToolCallback;

// The mask brush tool of the drawing layers: turns a drag into evenly spaced
// dabs that it reports, with the finished point list, to its layer.
class SxBrushLineTool : public SxBrushTool
{
public:
    SxBrushLineTool (const juce::String& componentName, bool eraseMode, const juce::Image& normal = {},
                     const juce::Image& over = {}, const juce::Image& down = {});
    ~SxBrushLineTool() override;

    void setCallback (SxBrushLineToolCallback* newCallback) noexcept { callback = newCallback; }
    SxBrushLineToolCallback* getCallback() const noexcept            { return callback; }

    void toolMouseDown (const juce::MouseEvent& e) override;
    void toolMouseDrag (const juce::MouseEvent& e) override;
    void toolMouseUp (const juce::MouseEvent& e) override;
    void beginStrokeAt (int x, int y) override;
    void continueStrokeTo (int x, int y) override;
    void endStrokeAt (int x, int y) override;
    void paintOverlay (juce::Graphics& g, const ImageRegion& pictureInView) override;

    // The reference shows the live list, which the next stroke clears; copy it to keep a finished
    // stroke.
    const juce::Array<juce::Point<float>>& getStrokePoints() const noexcept { return strokePoints; }
    ImageRegion getStrokeRegion() const noexcept                          { return strokeRegion; }
    juce::Point<float> getLastPoint() const noexcept                      { return lastPoint; }

private:
    int activePointerCount() const;
    juce::Point<float> toDocument (juce::Point<float> viewPoint) const;
    void startStroke (juce::Point<float> viewPoint);
    void extendStroke (juce::Point<float> viewPoint);
    void finishStroke (juce::Point<float> viewPoint);
    void renderIfAsked (const ImageRegion& region);

    // Not owned: the tool does not delete it, so it must outlive its use here or be reset to null.
    SxBrushLineToolCallback* callback = nullptr;
    // Holds the start point and then each dab position, in document coordinates.
    juce::Array<juce::Point<float>> strokePoints;
    // Either flag lets toolMouseUp finish a stroke; pressed comes from toolMouseDown, moved from
    // extendStroke.
    bool pressed = false, moved = false;
};
