#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include "SxScrollerCallback.h"

class SxScrollerLookAndFeel;

// The system's scrolling view: the content follows the mouse along one axis
// once a drag leaves an 8-pixel threshold, carries on with a fling that slows
// down after the release, and can glide to a position. Owners register the
// scroller as a mouse listener of the viewed component (with its nested
// children), so that a drag starting anywhere on the content scrolls it.
class SxScroller : public juce::Viewport,
                   public juce::MultiTimer
{
public:
    enum TimerIds
    {
        flingTimerId = 100,
        animationTimerId = 1000
    };

    explicit SxScroller (const juce::String& componentName);
    ~SxScroller() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;
    void timerCallback (int timerId) override;

    // Glides the view to the target over 400 ms; a kept axis keeps the motion
    // of the last glide that moved it. False when nothing would move.
    bool animateScrollTo (juce::Point<int> target, bool keepX, bool keepY);

    // The nearest view position the viewed component can take.
    juce::Point<int> limitViewPosition (juce::Point<int> position) const;

    // The name the style browser and the layer panel read the drag flag by.
    bool dragScrolled() const noexcept          { return dragMoved; }

    float getVelocity() const noexcept          { return velocity; }
    int getDirection() const noexcept           { return direction; }

    SxScrollerCallback* callback = nullptr;
    bool horizontal = true;
    bool dragMoved = false;
    bool dragScrollEnabled = true;

    // Milliseconds for the glide's clock; tests put a clock of their own here.
    std::function<juce::uint32()> clock;

private:
    bool isFromScrollBar (const juce::MouseEvent&);
    void flingStep();
    void animationStep();

    std::unique_ptr<SxScrollerLookAndFeel> scrollerLookAndFeel;

    bool pressSeen = false;
    float velocity = 0.0f;
    juce::int64 lastEventTime = 0;
    int direction = 0;
    juce::Point<float> lastPointerPosition;

    juce::Point<float> animationStart, animationChange;
    bool animationTicked = false;
    juce::uint32 animationFirstTick = 0;
    juce::uint32 animationElapsed = 0;
    juce::uint32 animationDuration = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxScroller)
};
