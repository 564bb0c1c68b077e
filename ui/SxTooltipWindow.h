#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The workspace's tooltips. Unlike JUCE's own tooltip window it follows the
// real pointer, not the last mouse event a window received: without a window
// manager no event tells the workspace that the pointer has gone, so a tip
// would stay up until the pointer moved again. A tip goes as soon as the
// pointer leaves its control, and each tip gets a window of its own, sized to
// it: a window manager that kept the old window's size or place left the old
// tip showing, or cut the new one.
class SxTooltipWindow : public juce::Component,
                        private juce::Timer
{
public:
    explicit SxTooltipWindow (int millisecondsBeforeTipAppears);
    ~SxTooltipWindow() override;

    // One look at the pointer: where it is, what is under it, whether a
    // button is down, at a time in milliseconds. The timer looks at the real
    // pointer ten times a second; tests call it themselves.
    void update (juce::Point<int> screenPosition, juce::Component* underPointer, bool buttonDown, juce::uint32 now);

    bool isShowingTip() const noexcept              { return isOnDesktop() && tipShowing.isNotEmpty(); }
    const juce::String& getTipShowing() const noexcept { return tipShowing; }

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;
    void show (const juce::String& tip, juce::Point<int> screenPosition);
    void hide (juce::uint32 now);

    static juce::String tipFor (juce::Component* c);

    const int delayMs;
    juce::Component::SafePointer<juce::Component> lastComponent, pressedComponent;
    juce::String lastTip, tipShowing;
    juce::uint32 lastChangeTime = 0, lastHideTime = 0;
    bool everHidden = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTooltipWindow)
};
