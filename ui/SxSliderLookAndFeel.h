#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of every slider of the toolkit, of the layer panel's opacity box
// and of the colour selector's sliders: a thin two-tone track and a round
// thumb drawn from the compiled-in thumb image.
class SxSliderLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxSliderLookAndFeel();

    juce::Label* createSliderTextBox (juce::Slider&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&) override;
};

// The one process-wide slider look, made on first use and never deleted.
SxSliderLookAndFeel& getSharedSliderLookAndFeel();

// A slider's text box: turning the wheel over it leaves the value alone.
class SxSliderLabelComp : public juce::Label
{
public:
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
};
