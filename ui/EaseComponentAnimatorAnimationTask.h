#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One component's eased move and fade. A proxy (a snapshot of the component)
// can stand in for it, so that a component that is hidden or deleted can
// still fade out on screen.
class EaseComponentAnimatorAnimationTask
{
public:
    explicit EaseComponentAnimatorAnimationTask (juce::Component* component);
    virtual ~EaseComponentAnimatorAnimationTask();

    // Restarts from the component's present bounds and alpha.
    virtual void reset (const juce::Rectangle<int>& finalBounds, float finalAlpha, int durationMs, bool useProxy,
                        int easingType, double startSpeed, double endSpeed);
    // Advances by the elapsed milliseconds; false once the task is done.
    virtual bool useTimeslice (int elapsedMs);
    virtual void moveToFinalDestination();

    class ProxyComponent : public juce::Component
    {
    public:
        explicit ProxyComponent (juce::Component& original);
        void paint (juce::Graphics&) override;

    private:
        juce::Image snapshot;
    };

    juce::Component* getComponent() const noexcept    { return component.get(); }
    ProxyComponent* getProxy() const noexcept         { return proxy.getComponent(); }
    const juce::Rectangle<int>& getDestination() const noexcept { return destination; }

protected:
    // The bounds at elapsed time T of the total D.
    virtual juce::Rectangle<int> easedBounds (float T, float D) const;
    float easedEdge (float T, float start, float end, float D) const;

    juce::WeakReference<juce::Component> component;
    // The proxy lives in the component's parent, which may delete it first.
    juce::Component::SafePointer<ProxyComponent> proxy;
    juce::Rectangle<int> destination;
    double destinationAlpha = 1.0;
    int elapsed = 0, total = 1;
    double startSpeed = 0.0, middleSpeed = 0.0, endSpeed = 0.0;
    double startLeft = 0.0, startTop = 0.0, startRight = 0.0, startBottom = 0.0, startAlpha = 1.0;
    bool moving = false, changingAlpha = false, usedProxy = false;
    int easingType = 0;

    void deleteProxy();
    void setFinalAlphaAndVisibility();
};

// The task of a component whose bottom edge stays on the top edge of another
// component while both move.
class EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask : public EaseComponentAnimatorAnimationTask
{
public:
    EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (juce::Component* component, juce::Component* linked);

    void moveToFinalDestination() override;

protected:
    juce::Rectangle<int> easedBounds (float T, float D) const override;

private:
    juce::Component::SafePointer<juce::Component> linkedComponent;
};
