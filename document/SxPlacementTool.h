#pragma once

#include "SxTool.h"
#include "foundation/SxPlacement.h"
#include <vector>

class SxPlacementToolCallback;

// The canvas tool that selects, moves, scales, turns and nudges the placed
// rectangles of a layer (a painted edge, a signature). Corners scale about
// the centre and turn; edge middles resize one side; the inside moves.
// Every step is reported to the layer with finished false, the end of the
// edit once with finished true, so one drag or arrow-key run is one undo step.
class SxPlacementTool : public SxTool
{
public:
    SxPlacementTool (const juce::String& componentName, const juce::Image& normal,
                     const juce::Image& over, const juce::Image& active);
    ~SxPlacementTool() override;

    virtual void drawPlacementFrame (juce::Graphics& g, SxPlacement& placement, bool showHandles, float opacity);
    virtual void drawResizeHandles (juce::Graphics& g, SxPlacement& placement);
    virtual void selectPlacementAt (SxPlacement* placement, bool toggle);
    virtual juce::Array<SxPlacement*> getSelectedPlacements();
    virtual ImageRegion getUnionBounds (const juce::Array<SxPlacement*>& list);

    void timerCallback (int timerId) override;
    void paintOverlay (juce::Graphics& g, const ImageRegion& pictureInView) override;
    bool toolKeyPressed (const juce::KeyPress& key) override;
    bool toolKeyStateChanged (bool isKeyDown) override;
    void toolMouseMove (const juce::MouseEvent& e) override;
    void toolMouseDown (const juce::MouseEvent& e) override;
    void toolMouseDrag (const juce::MouseEvent& e) override;
    void toolMouseUp (const juce::MouseEvent& e) override;

    void setCallback (SxPlacementToolCallback* newCallback) noexcept   { callback = newCallback; }
    SxPlacementToolCallback* getCallback() const noexcept              { return callback; }
    SxPlacement* getHoveredPlacement() const noexcept                   { return hoveredPlacement; }
    int getDragMode() const noexcept                                    { return dragMode; }
    bool isNudging() const noexcept                                     { return nudging; }

    bool deselectOnEmptyClick = false;

    enum DragMode
    {
        moveMode = 5,
        noMode = 10,
        topEdgeMode = 20,
        bottomEdgeMode = 21,
        rightEdgeMode = 22,
        leftEdgeMode = 23
    };

    static constexpr int nudgeTimerId = 10081;
    static constexpr int nudgeEndDelayMs = 1000;
    static constexpr float hitRadius = 15.0f;

    //==============================================================================
    // The view's mapping: a document point p shows at p * scale + offset.
    struct ViewMapping
    {
        float scale = 1.0f;
        juce::Point<float> offset;

        juce::Point<float> toView (juce::Point<float> p) const noexcept      { return p * scale + offset; }
        juce::Point<float> toDocument (juce::Point<float> p) const noexcept  { return (p - offset) / scale; }
    };

    // What a press at the view point grabs of the placement (drag modes 0 to 3
    // are the corners): the centre first, then the corners, the edge middles
    // and the inside; noMode when nothing.
    static int pickDragMode (SxPlacement& placement, juce::Point<float> pressInView, const ViewMapping& view);

    // One corner drag step: scales about the centre by the change of the
    // pointer's distance and turns with the pointer unless keepAngle. A step
    // that would shrink the larger side under 3 * int (15 / scale) keeps the
    // size; a pointer on the centre, a zero limit on a shrink, or a size that
    // would not stay finite and positive skips the size change. Answers
    // whether anything changed.
    static bool applyCornerStep (SxPlacement& placement, juce::Point<float> pointer, float& lastDistance,
                                 float angleAtPress, float pointerAngleAtPress, float viewScale, bool keepAngle);

    // The angle of a point about a centre, x difference first.
    static float angleAbout (juce::Point<float> point, juce::Point<float> centre) noexcept;
    // One nudge: 1 pixel for the first 20 presses of a run, then 5.
    static float nudgeStep (int pressesBefore) noexcept  { return pressesBefore < 20 ? 1.0f : 5.0f; }
    static juce::Point<float> nudgeDelta (const juce::KeyPress& key, float step) noexcept;
    static bool isPlainArrow (const juce::KeyPress& key) noexcept;
    // Grows a region by a margin unless it is the no-region value or all zeros.
    static ImageRegion grownBy (ImageRegion region, float margin) noexcept;

protected:
    // How long after the last key release an arrow-key run ends.
    virtual int getNudgeEndDelayMs() const noexcept   { return nudgeEndDelayMs; }
    ViewMapping getViewMapping() const noexcept;
    juce::Array<SxPlacement*> askPlacements();
    int activePointerCount() const;
    void repaintView();
    void repaintDocumentRegion (const ImageRegion& region);
    void renderArea (const ImageRegion& region, bool interactive);

    SxPlacementToolCallback* callback = nullptr;
    SxPlacement* hoveredPlacement = nullptr;
    int pickedIndex = 0;
    juce::Point<float> pressInDocument, pressInView;
    juce::Point<float> grabOffset;
    float lastDistance = 0.0f;
    float angleAtPress = 0.0f;
    float pointerAngleAtPress = 0.0f;
    int dragMode = noMode;
    bool twoFingerGesture = false;
    SxPlacement pressSnapshot, stepSnapshot;

    bool nudging = false;
    int nudgePresses = 0;
    std::vector<SxPlacement> nudgeSnapshots;
    juce::Array<SxPlacement*> nudgedPlacements;

private:
    void nudge (const juce::KeyPress& key);
    void decidePress (const juce::Array<SxPlacement*>& placements);
    void toggleAtPress (const juce::Array<SxPlacement*>& placements);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPlacementTool)
};
