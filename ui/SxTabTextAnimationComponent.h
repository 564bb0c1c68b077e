#pragma once

#include "SxComponent.h"
#include "SxImageComponent.h"

class SxLabel;

// The message bubble shown above a tab when it is clicked: it fades in, stays
// for a second, fades out and then deletes itself together with its picture,
// which lives on the main component so that it can overlap everything.
class SxTabTextAnimationComponent : public SxComponent,
                                    public juce::MultiTimer
{
public:
    enum TimerIds
    {
        unusedTimerId = 100,
        hideTimerId = 101,
        deleteTimerId = 103
    };

    SxTabTextAnimationComponent();
    ~SxTabTextAnimationComponent() override;

    void timerCallback (int timerId) override;
    virtual void setText (const juce::String& text);
    virtual void show (int milliseconds);
    virtual void hide (int milliseconds);
    virtual void placeAbove (juce::Component* target, int offset);

    SxImageComponent* getBubble() const noexcept    { return bubble.getComponent(); }
    SxLabel* getLabel() const noexcept              { return label; }

    int displayTime = 1000;

private:
    juce::ComponentAnimator animator;
    juce::Component::SafePointer<SxImageComponent> bubble;
    SxLabel* label = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTabTextAnimationComponent)
};
