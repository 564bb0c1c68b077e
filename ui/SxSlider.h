#pragma once

#include "SxComponent.h"
#include "SxSliderBase.h"

// A widget holding one bound slider. Its owner sets range, value and tooltip
// on the inner slider, which is also the sender of the slider's changes and
// carries the widget's component name.
class SxSlider : public SxComponent,
                 public juce::Slider::Listener
{
public:
    // The value pop-up shows inside popupParent, or inside the main
    // component when it is null.
    SxSlider (const juce::String& componentName, juce::Component* popupParent);
    ~SxSlider() override;

    void bindFloat (float* field)                   { slider.bindFloat (field); }
    SxSliderBase& getSlider() noexcept              { return slider; }

    void refreshFromModel() override;
    virtual void addSliderListener (juce::Slider::Listener* listener);
    virtual void setSliderEnabled (bool shouldBeEnabled);

    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}

protected:
    SxSliderBase slider;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxSlider)
};
