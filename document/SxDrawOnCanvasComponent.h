#pragma once

#include "ui/SxComponent.h"
#include "foundation/ImageRegion.h"
#include "SxDrawOnCanvasComponentCallback.h"

class SxBrush;
class SxImageAlphaByte;

// A freehand drawing pad: records every stroke in its own pixels and, while
// the pointer moves, stamps a round brush straight into its owner's mask
// (255 no ink, lower values ink), which it shows as a grey picture.
class SxDrawOnCanvasComponent : public SxComponent
{
public:
    SxDrawOnCanvasComponent (const juce::String& componentName, SxDrawOnCanvasComponentCallback* listener);
    ~SxDrawOnCanvasComponent() override;

    virtual void clearDrawing();
    virtual void setStrokes (const DrawnStrokes& newStrokes);
    virtual void setTargetMask (SxImageAlphaByte* mask);
    virtual void setBrushSize (float size);
    // A region in pad coordinates.
    virtual void updateDisplayRegion (const ImageRegion& region);

    void refreshFromMask();
    void redrawStrokes();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    const DrawnStrokes& getStrokes() const noexcept        { return strokes; }
    SxImageAlphaByte* getTargetMask() const noexcept       { return targetMask; }
    const juce::Image& getDisplayImage() const noexcept    { return display; }
    SxBrush& getBrush() noexcept                           { return *brush; }

    // Off for a read-only preview: pointer input is then ignored.
    bool drawingEnabled = true;

private:
    int getTipWidth();
    juce::Point<int> getPadToMaskScale() const noexcept;
    void stampAt (juce::Point<float> padPoint);
    void refreshAndRepaint (const ImageRegion& region);
    void rebuildDisplay();

    SxDrawOnCanvasComponentCallback* listener = nullptr;
    SxImageAlphaByte* targetMask = nullptr;
    juce::Image display;
    std::unique_ptr<SxBrush> brush;
    DrawnStrokes strokes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxDrawOnCanvasComponent)
};
