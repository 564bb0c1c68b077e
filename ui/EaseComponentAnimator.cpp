/*
 * Moves and fades components over time from one shared timer. The animate calls create or retarget
 * a task for a component, and each tick gives the tasks the time elapsed since the last one,
 * dropping those that are finished. The timer runs only while there is work, and change messages
 * tell listeners when tasks are added or removed.
 */
#include "EaseComponentAnimator.h"

EaseComponentAnimator::EaseComponentAnimator() = default;

EaseComponentAnimator::~EaseComponentAnimator()
{
    stopTimer();

    while (! tasks.isEmpty())
        tasks.removeLast();
}

EaseComponentAnimatorAnimationTask* EaseComponentAnimator::findTaskFor (juce::Component* component) const
{
    for (int i = tasks.size(); --i >= 0;)
        if (tasks.getUnchecked (i)->getComponent() == component)
            return tasks.getUnchecked (i);

    return nullptr;
}

bool EaseComponentAnimator::isAnimating (juce::Component* component) const
{
    return component != nullptr && findTaskFor (component) != nullptr;
}

juce::Rectangle<int> EaseComponentAnimator::destinationOf (juce::Component& component) const
{
    if (auto* task = findTaskFor (&component))
        return task->getDestination();

    // Fades pass this on as their target, so a fade begun during a move still ends where the move
    // was heading.
    return component.getBounds();
}

void EaseComponentAnimator::animate (juce::Component* component, const juce::Rectangle<int>& finalBounds, float finalAlpha,
                                     int durationMs, bool useProxy, int easingType, double startSpeed, double endSpeed,
                                     const TaskFactory& makeTask)
{
    auto* task = findTaskFor (component);

    // A component has at most one task. A second call retargets the existing one, which keeps its
    // kind, and sends no change message.
    if (task == nullptr)
    {
        task = tasks.add (makeTask (component));
        sendChangeMessage();
    }

    task->reset (finalBounds, finalAlpha, durationMs, useProxy, easingType, startSpeed, endSpeed);

    // The tick time is set only when the timer starts; resetting it during a run would take time
    // away from tasks already in progress.
    if (! isTimerRunning())
    {
        lastTickTime = clock();
        startTimer (10);
    }
}

void EaseComponentAnimator::animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                              float finalAlpha, int durationMs, bool useProxy, int easingType,
                                              double startSpeed, double endSpeed)
{
    if (component == nullptr)
        return;

    // With a positioner removed, the animation alone decides the bounds.
    component->setPositioner (nullptr);
    animate (component, finalBounds, finalAlpha, durationMs, useProxy, easingType, startSpeed, endSpeed,
             [] (juce::Component* c) { return new EaseComponentAnimatorAnimationTask (c); });
}

void EaseComponentAnimator::timerCallback()
{
    const auto now = clock();

    // A last tick of 0 counts as unset and gives an elapsed time of 0 instead of the whole clock
    // value. Otherwise 1000 followed by 1012 gives 12.
    if (lastTickTime == 0 || lastTickTime == now)
        lastTickTime = now;

    const int elapsed = (int) (now - lastTickTime);

    // Goes backwards so that removing a task does not shift those still to be visited.
    for (int i = tasks.size(); --i >= 0;)
    {
        // A component moved here may change the list from its own callbacks.
        if (i >= tasks.size())
            continue;

        if (! tasks.getUnchecked (i)->useTimeslice (elapsed))
        {
            tasks.remove (i);
            sendChangeMessage();
        }
    }

    lastTickTime = now;

    if (tasks.isEmpty())
        stopTimer();
}

void EaseComponentAnimator::fadeOut (juce::Component* component, int durationMs)
{
    if (component == nullptr)
        return;

    // Asks for a proxy because the component itself is hidden immediately below, before the fade
    // has run. A component not showing, or a duration of 0, is just hidden.
    if (component->isShowing() && durationMs > 0)
        animateComponent (component, destinationOf (*component), 0.0f, durationMs, true, 1, 1.0, 1.0);

    component->setVisible (false);
}

void EaseComponentAnimator::fadeIn (juce::Component* component, int durationMs)
{
    if (component == nullptr || (component->isVisible() && component->getAlpha() == 1.0f))
        return;

    // Made transparent before it becomes visible, so it does not flash at its old alpha.
    component->setAlpha (0.0f);
    component->setVisible (true);
    animateComponent (component, destinationOf (*component), 1.0f, durationMs, false, 0, 1.0, 1.0);
}

void EaseComponentAnimator::cancelAllAnimations (bool moveComponentsToFinalPositions)
{
    if (tasks.isEmpty())
        return;

    if (moveComponentsToFinalPositions)
        for (int i = tasks.size(); --i >= 0;)
            tasks.getUnchecked (i)->moveToFinalDestination();

    // The timer is left running; its next tick finds the list empty and stops it.
    while (! tasks.isEmpty())
        tasks.removeLast();

    sendChangeMessage();
}

void EaseComponentAnimatorLinkedBottomToTopComponent::animateLinkedComponent (
    juce::Component* component, const juce::Rectangle<int>& finalBounds, float finalAlpha, int durationMs, bool useProxy,
    int easingType, double startSpeed, double endSpeed, juce::Component* linkedComponent)
{
    // Stored even when the component is null. The task gets its link only on creation, so
    // retargeting a running one leaves that task's link as it was.
    linked = linkedComponent;

    if (component == nullptr)
        return;

    animate (component, finalBounds, finalAlpha, durationMs, useProxy, easingType, startSpeed, endSpeed,
             [linkedComponent] (juce::Component* c)
             {
                 return new EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (c, linkedComponent);
             });
}
