#pragma once

#include <functional>
#include "EaseComponentAnimatorAnimationTask.h"

// Moves and fades components along easing curves on a 10 ms timer; at most
// one task per component. A change message goes out when a task starts, when
// one ends and when cancelAllAnimations clears the list.
class EaseComponentAnimator : public juce::ChangeBroadcaster,
                              public juce::Timer
{
public:
    EaseComponentAnimator();
    ~EaseComponentAnimator() override;

    // Starts or retargets the component's animation; its positioner goes,
    // so that a bounds expression does not pull it back.
    virtual void animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds, float finalAlpha,
                                   int durationMs, bool useProxy, int easingType, double startSpeed, double endSpeed);

    void timerCallback() override;

    void fadeOut (juce::Component* component, int durationMs);
    void fadeIn (juce::Component* component, int durationMs);
    void cancelAllAnimations (bool moveComponentsToFinalPositions);
    bool isAnimating (juce::Component* component) const;

    // The millisecond counter the ticks read; tests put a clock of their own here.
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

protected:
    using TaskFactory = std::function<EaseComponentAnimatorAnimationTask* (juce::Component*)>;

    void animate (juce::Component* component, const juce::Rectangle<int>& finalBounds, float finalAlpha, int durationMs,
                  bool useProxy, int easingType, double startSpeed, double endSpeed, const TaskFactory& makeTask);
    EaseComponentAnimatorAnimationTask* findTaskFor (juce::Component* component) const;
    juce::Rectangle<int> destinationOf (juce::Component& component) const;

private:
    juce::OwnedArray<EaseComponentAnimatorAnimationTask> tasks;
    juce::uint32 lastTickTime = 0;
};

// The animator whose animated component keeps its bottom edge on the top
// edge of a linked component (a panel growing as the panel below it rises).
class EaseComponentAnimatorLinkedBottomToTopComponent : public EaseComponentAnimator
{
public:
    // As animateComponent, but the positioner stays; a component that is
    // already animating keeps its task (and the link it was made with).
    virtual void animateLinkedComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds, float finalAlpha,
                                         int durationMs, bool useProxy, int easingType, double startSpeed, double endSpeed,
                                         juce::Component* linkedComponent);

    juce::Component* getLinkedComponent() const noexcept   { return linked; }

private:
    juce::Component* linked = nullptr;
};
