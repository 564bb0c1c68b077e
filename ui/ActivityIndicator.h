#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The busy spinner: a picture turned an eighth of a half turn every 50 ms,
// or a second picture shown still.
class ActivityIndicator : public juce::Component,
                          public juce::Timer
{
public:
    ActivityIndicator();

    void start();
    void stop();
    void setAlternateImage (bool useAlternate);

    void paint (juce::Graphics&) override;

    // One 50 ms step; public so that the turning can be stepped by hand.
    void timerCallback() override;

    int getStep() const noexcept              { return step; }
    bool isShowingAlternate() const noexcept  { return alternate; }

private:
    juce::Image turningImage, alternateImage;
    int step = 0;
    bool alternate = false;
};
