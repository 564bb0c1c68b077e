#pragma once

#include "SxComponent.h"
#include "SxColorPicker.h"

// A control-panel row: a caption and a colour chip bound to a packed colour
// word. A new colour is written to the word, then reported.
class SxLabelColorPicker : public SxComponent,
                           public juce::Button::Listener,
                           public SxColorPickerCallback
{
public:
    SxLabelColorPicker (const juce::String& componentName, const juce::String& captionText,
                        PackedColor* field, bool large, bool opensInDialog);
    ~SxLabelColorPicker() override;

    void refreshFromModel() override;
    virtual void setColor (PackedColor word);
    void buttonClicked (juce::Button*) override {}
    void colorPicked (SxColorPicker* chip, PackedColor word) override;

    SxColorPicker& getChip() noexcept      { return chip; }
    juce::Label& getCaption() noexcept     { return caption; }

    // Told after the bound word changed, with the row's chip as the picker
    // (its parent is the row).
    SxColorPickerCallback* listener = nullptr;

private:
    juce::Label caption;
    SxColorPicker chip;
    PackedColor* field;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLabelColorPicker)
};
