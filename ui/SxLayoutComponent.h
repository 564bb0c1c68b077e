#pragma once

#include "SxComponent.h"
#include "EaseComponentAnimator.h"
#include "SxLayoutController.h"
#include "SxScroller.h"
#include <vector>

class SxUpdateComponent;

// The scrollable column in which control panels are built: a scroller, its
// inner component and one layout controller that stacks the controls in rows.
// The container sizes the inner component to the stacked content, animates it
// when rows disappear, and refreshes every recorded control in one call.
class SxLayoutComponent : public SxComponent
{
public:
    SxLayoutComponent (bool fullWidth, bool hasScrollBar);
    ~SxLayoutComponent() override;

    virtual void updateContentSize();
    virtual void relayoutAnimated (int durationMs, bool flag);
    // Replaces the scroller, inner component and controller; the controls of
    // the old controller are deleted with it.
    virtual void rebuild (int rowGap, int topMargin);
    virtual void layoutControls();
    virtual void layoutAndResize();
    virtual void addControl (juce::Component* control, bool keepOwnBounds = false);
    virtual void removeControl (juce::Component* control);
    virtual void addFullWidthControl (juce::Component* control, bool keepOwnBounds = false);
    virtual void addControlPair (juce::Component* first, juce::Component* second, bool keepOwnBounds = false);
    virtual void insertControlAfter (juce::Component* control, juce::Component* anchor, bool keepOwnBounds = false);
    virtual void insertControlBefore (juce::Component* control, juce::Component* anchor, bool keepOwnBounds = false);
    virtual void insertControlAtFront (juce::Component* control, bool keepOwnBounds = false);
    virtual void clearControls();
    virtual void setSpacingBefore (juce::Component* control, int pixels);
    virtual void setSpacingAfter (juce::Component* control, int pixels);

    using SxComponent::addAndMakeVisible;
    void addAndMakeVisible (juce::Component* child, int zOrder = -1) override;
    void refreshFromModel() override;
    void paint (juce::Graphics&) override {}
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

    bool isFullWidth() const noexcept               { return fullWidth; }
    bool hasScrollBar() const noexcept              { return scrollBar; }
    SxLayoutController* getController() const noexcept { return controller.getComponent(); }
    SxScroller* getScroller() const noexcept        { return scroller.getComponent(); }
    SxComponent* getInnerComponent() const noexcept { return innerComponent.getComponent(); }
    EaseComponentAnimator& getAnimator() noexcept   { return animator; }

protected:
    void record (juce::Component* control);

    bool fullWidth;
    bool scrollBar;
    // Entries whose control has been deleted meanwhile are skipped.
    struct RecordedControl
    {
        juce::Component::SafePointer<juce::Component> component;
        SxUpdateComponent* control;
    };
    std::vector<RecordedControl> refreshList;

private:
    EaseComponentAnimator animator;
    // Owners may delete a container's children behind its back (the layers
    // empty their pages before deleting them).
    juce::Component::SafePointer<SxLayoutController> controller;
    juce::Component::SafePointer<SxScroller> scroller;
    juce::Component::SafePointer<SxComponent> innerComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLayoutComponent)
};
