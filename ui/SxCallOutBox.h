#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "SxControlChangedCallback.h"
#include "SxModalDismiss.h"

// The system's call-out box: closes itself on Escape, on a release or a
// drop outside it while it is modal, and when it stops showing, and tells
// its listener once. Optionally it opens only below or above its target.
class SxCallOutBox : public juce::CallOutBox,
                     public SxControlChangedCallback,
                     public juce::ComponentMovementWatcher,
                     public SxModalDismissable
{
public:
    SxCallOutBox (juce::Component& content, juce::Rectangle<int> areaToPointTo,
                  juce::Component* parent, bool belowOrAboveOnly = false);
    ~SxCallOutBox() override;

    // Marks the box dismissed; unless the application is quitting, ends its
    // modal state, hides it and tells the listener (which may delete the box)
    // as the very last step.
    void modalDismiss() override;
    bool isDismissed() const noexcept   { return dismissed; }

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    // A press beside the box does nothing (its release closes the box); a
    // drop beside it closes it at once.
    void inputAttemptWhenModal() override;

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override;

    // The side-by-side places are never chosen when set.
    static juce::Rectangle<int> belowOrAboveTarget (juce::Rectangle<int> area);

    SxControlChangedCallback* listener = nullptr;
    float fillOpacity = 1.0f;

    // Where the arrow points, in the box's own coordinates.
    juce::Point<float> arrowTip() const;

private:
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    juce::Rectangle<int> target;
    bool dismissed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxCallOutBox)
};
