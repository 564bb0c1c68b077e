#pragma once

#include "SxComponent.h"
#include "SxControlChangedCallback.h"
#include "EaseComponentAnimator.h"

// A modal alert that slides down from the top edge of the main component with
// the application icon, a title, a message and an OK button, and slides back
// up when OK (or Return or Escape) is pressed. Its listener is told once, after the alert has left
// the screen; the alert then deletes itself. Its creator keeps no pointer.
// Once it has slid in and answers keys, it traces "alert takes keys: " and its title.
class SxAlertComponent : public SxComponent,
                         public juce::Button::Listener,
                         public juce::MultiTimer,
                         public juce::ChangeListener,
                         public SxControlChangedCallback
{
public:
    enum TimerIds
    {
        pinTimerId = 1,
        reportTimerId = 2,
        deleteTimerId = 3,
        showTimerId = 4         // looks whether a window of its own still holds the alert back
    };

    SxAlertComponent (const juce::String& componentName, const juce::String& title, const juce::String& message,
                      SxControlChangedCallback* listener);
    ~SxAlertComponent() override;

    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button*) override;
    void controlChanged (juce::Component*) override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    // Return and Escape press OK once it has slid in; before, and as it goes,
    // they are not its own and travel on to the window.
    bool keyPressed (const juce::KeyPress& key) override;

    juce::Button* getOkButton() const noexcept      { return okButton; }
    bool isShown() const noexcept                    { return shown; }
    EaseComponentAnimator& getAnimator() noexcept   { return animator; }

private:
    EaseComponentAnimator animator;
    SxControlChangedCallback* listener;
    juce::String title;
    juce::Button* okButton = nullptr;
    bool closing = false, shown = false;

    // Slides in, goes modal and takes the keyboard.
    void show();
    bool answersKeys();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxAlertComponent)
};
