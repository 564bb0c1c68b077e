#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <vector>
#include "EaseComponentAnimator.h"

class SxSlider;

// Stacks the controls of one panel page from top to bottom, one row each, and
// measures the result. Rows may be hidden and shown again with a fade and an
// eased slide of the rows below them. The controller owns its rows once a full
// layout pass has made them its children.
class SxLayoutController : public juce::Component,
                           public juce::MultiTimer
{
public:
    enum TimerIds
    {
        slideAndShowTimerId = 105,
        fadeInTimerId = 106,
        slideTimerId = 110,
        finishTimerId = 120,
        unusedTimerId = 100
    };

    explicit SxLayoutController (int rowGap);
    ~SxLayoutController() override;

    virtual void addControlFlagged (juce::Component* control);
    virtual void addControl (juce::Component* control, bool keepOwnBounds = false);
    virtual void removeControl (juce::Component* control);
    virtual void addFullWidthControl (juce::Component* control, bool keepOwnBounds = false);
    virtual void addControlPair (juce::Component* first, juce::Component* second, bool keepOwnBounds = false);
    virtual void addControlTriple (juce::Component* first, juce::Component* second, juce::Component* third,
                                   bool keepOwnBounds = false);
    virtual void insertControlAfter (juce::Component* control, juce::Component* anchor, bool keepOwnBounds = false);
    virtual void insertControlBefore (juce::Component* control, juce::Component* anchor, bool keepOwnBounds = false);
    virtual void insertControlAtFront (juce::Component* control, bool keepOwnBounds = false);
    virtual void clearControls();
    virtual void setSpacingBefore (juce::Component* control, int pixels);
    virtual void setSpacingAfter (juce::Component* control, int pixels);
    // The first row whose component name contains the text and which is a
    // slider; rows of other kinds with a matching name are passed over.
    virtual SxSlider* findSliderByName (const juce::String& text);
    // The first row whose component name contains the text, whatever it is.
    virtual juce::Component* findControlWithName (const juce::String& text);
    // The full pass: every row becomes a child, positioned by its expression.
    virtual void layoutControls();
    // The measuring pass: stores the content height, moves nothing.
    virtual int layoutControlsFiltered (bool applyExclusions);
    void timerCallback (int timerId) override;

    void paint (juce::Graphics&) override {}

    // Records a wanted visibility; applyRegisteredVisibility carries it out.
    void registerControl (juce::Component* control, bool show);
    void clearRegisteredControls();
    void applyRegisteredVisibility (int durationMs, bool relayout);

    int getContentHeight() const noexcept       { return contentHeight; }
    int getTopMargin() const noexcept           { return topMargin; }
    void setTopMargin (int margin) noexcept     { topMargin = margin; }
    int getRowGap() const noexcept              { return rowGap; }
    const juce::Array<juce::Component*>& getControls() const noexcept { return controls; }
    int getSpacingBefore (const juce::Component* control) const;
    int getSpacingAfter (const juce::Component* control) const;
    bool keepsOwnBounds (const juce::Component* control) const;
    bool isExcluded (const juce::Component* control) const { return excluded.contains (const_cast<juce::Component*> (control)); }
    bool hasRegisteredChanges() const noexcept  { return ! registeredChanges.empty(); }
    EaseComponentAnimator& getAnimator() noexcept { return animator; }

private:
    struct RegisteredChange
    {
        juce::Component::SafePointer<juce::Component> control;
        bool show;
    };

    void insertAt (int index, juce::Component* control, bool keepOwnBounds);
    void forgetControl (const juce::Component* control);
    int measuredHeightOf (juce::Component* control);
    bool takesPartInAnimatedPass (juce::Component* control) const;
    void animatedLayoutPass (int durationMs, int easingType);
    int stepInterval() const noexcept;
    void setRowExpression (juce::Component& control, int top);

    int topMargin = 0;
    int rowGap;
    int contentHeight = 0;
    juce::Array<juce::Component*> controls;
    std::map<const juce::Component*, int> spacingBefore, spacingAfter;
    std::map<const juce::Component*, bool> keepOwnBoundsFlags;
    EaseComponentAnimator animator;
    std::vector<RegisteredChange> registeredChanges;
    juce::Array<juce::Component*> appearing, disappearing, excluded;
    int duration = 300;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLayoutController)
};
