#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdint>

// A JUCE slider that writes its value straight into a bound model field when
// the value changes (on release: owners set change-on-release) and takes it
// back silently on refreshFromModel.
class SxSliderBase : public juce::Slider
{
public:
    explicit SxSliderBase (const juce::String& componentName);
    ~SxSliderBase() override;

    // A null pointer unbinds.
    void bindFloat (float* field) noexcept            { boundFloat = field; }
    void bindByte (uint8_t* field) noexcept           { boundByte = field; }
    float* getBoundFloat() const noexcept             { return boundFloat; }

    // Shows the bound fields' values without notifying anybody.
    void refreshFromModel();

    virtual void setSliderEnabled (bool shouldBeEnabled);

    void paint (juce::Graphics&) override;
    void valueChanged() override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

    void mouseDown (const juce::MouseEvent&) override;

private:
    bool showsPercent() const;

    float* boundFloat = nullptr;
    uint8_t* boundByte = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxSliderBase)
};
