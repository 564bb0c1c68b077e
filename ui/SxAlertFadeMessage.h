#pragma once

#include "SxComponent.h"
#include "SxControlChangedCallback.h"
#include "EaseComponentAnimator.h"

// A short message that fades in over its parent, stays a moment, fades out and
// deletes itself. A press anywhere on it removes it at once.
class SxAlertFadeMessage : public SxComponent,
                           public juce::MultiTimer,
                           public SxControlChangedCallback
{
public:
    enum TimerIds
    {
        fadeInTimerId = 1,
        fadeOutTimerId = 2,
        deleteTimerId = 3
    };

    // Without a parent the message covers the main component.
    SxAlertFadeMessage (const juce::String& componentName, const juce::String& message, int fadeTimeMs,
                        juce::Component* parent = nullptr);
    ~SxAlertFadeMessage() override;

    void timerCallback (int timerId) override;
    void mouseDown (const juce::MouseEvent&) override;
    void controlChanged (juce::Component*) override {}

    int getFadeTime() const noexcept                { return fadeTime; }
    EaseComponentAnimator& getAnimator() noexcept   { return animator; }

private:
    void deleteSoon();

    EaseComponentAnimator animator;
    int fadeTime;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxAlertFadeMessage)
};
