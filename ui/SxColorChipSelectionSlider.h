#pragma once

#include "SxSlider.h"
#include "SxColorPicker.h"

// A slider row with a caption and a colour chip bound to a packed colour
// word (a colour and its strength). A picked colour is written to the word,
// reported with the row as sender, and shown.
class SxColorChipSelectionSlider : public SxSlider,
                                   public SxColorPickerCallback
{
public:
    SxColorChipSelectionSlider (const juce::String& componentName, juce::Component* popupParent,
                                const juce::String& labelText, PackedColor* colorField,
                                bool chipOpensInDialog, bool compact);
    ~SxColorChipSelectionSlider() override;

    // Switches the chip to another word (the paper layer's colour and tint).
    void bindColor (PackedColor* field) noexcept   { colorField = field; }

    void colorPicked (SxColorPicker* sender, PackedColor word) override;
    void refreshFromModel() override;

    SxColorPicker& getChip() noexcept    { return chip; }
    juce::Label& getLabel() noexcept     { return label; }

    SxControlChangedCallback* listener = nullptr;

private:
    SxColorPicker chip;
    juce::Label label;
    PackedColor* colorField = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxColorChipSelectionSlider)
};
