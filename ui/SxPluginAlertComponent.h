#pragma once

#include "SxComponent.h"
#include "SxControlChangedCallback.h"
#include "EaseComponentAnimator.h"

// The alert with Apply, Quit and Cancel, shown when the user quits while a host
// plug-in waits for the picture. Apply is reported at once, Quit and Cancel
// when the alert has slid away; only Cancel deletes the alert, which otherwise
// stays out of sight until the application ends.
class SxPluginAlertComponent : public SxComponent,
                               public juce::Button::Listener,
                               public juce::MultiTimer,
                               public SxControlChangedCallback
{
public:
    enum TimerIds
    {
        pinTimerId = 1,
        reportCancelTimerId = 2,
        deleteTimerId = 3,
        showTimerId = 4,        // looks whether a window of its own still holds the alert back
        reportQuitTimerId = 20
    };

    SxPluginAlertComponent (const juce::String& componentName, const juce::String& title, const juce::String& message,
                            SxControlChangedCallback* listener);
    ~SxPluginAlertComponent() override;

    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button*) override;
    void controlChanged (juce::Component*) override {}
    // Escape (no modifier keys) clicks Cancel.
    bool keyPressed (const juce::KeyPress& key) override;

    juce::Button* getApplyButton() const noexcept   { return applyButton; }
    juce::Button* getQuitButton() const noexcept    { return quitButton; }
    juce::Button* getCancelButton() const noexcept  { return cancelButton; }
    bool isShown() const noexcept                    { return shown; }
    EaseComponentAnimator& getAnimator() noexcept   { return animator; }

private:
    EaseComponentAnimator animator;
    juce::Button* applyButton = nullptr;
    juce::Button* quitButton = nullptr;
    juce::Button* cancelButton = nullptr;
    SxControlChangedCallback* listener;
    bool closing = false, shown = false;

    // Slides in and goes modal.
    void show();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPluginAlertComponent)
};
