#pragma once

#include "SxComponent.h"
#include "SxColorPickerCallback.h"
#include "SxControlChangedCallback.h"

class SxCheckbox;
class SxLabelColorPicker;

// The preferences panel: where the save panel starts, tooltips on or off,
// the background colour behind the picture, rebuilding the default presets,
// and Done. Every change is written to the user settings at once.
class SxPreferenceComponent : public SxComponent,
                              public juce::Button::Listener,
                              public SxControlChangedCallback,
                              public SxColorPickerCallback
{
public:
    SxPreferenceComponent();
    ~SxPreferenceComponent() override;

    void buttonClicked (juce::Button*) override;
    void controlChanged (juce::Component* sender) override;
    void colorPicked (SxColorPicker* picker, PackedColor color) override;
    // Escape is Done, as it closes every other panel.
    bool keyPressed (const juce::KeyPress& key) override;

    PackedColor getBackgroundColour() const noexcept   { return backgroundColour; }
    SxCheckbox& getImageLocationCheckbox() noexcept    { return *imageLocationCheckbox; }
    SxCheckbox& getSavedLocationCheckbox() noexcept    { return *savedLocationCheckbox; }
    SxCheckbox& getTooltipCheckbox() noexcept          { return *tooltipCheckbox; }
    SxLabelColorPicker& getColourRow() noexcept        { return *colourRow; }

private:
    void chooseSaveLocation (bool useImageLocation);
    void settingsChanged();

    PackedColor backgroundColour = 0;
    SxCheckbox* imageLocationCheckbox = nullptr;
    SxCheckbox* savedLocationCheckbox = nullptr;
    SxCheckbox* tooltipCheckbox = nullptr;
    SxLabelColorPicker* colourRow = nullptr;
    juce::Button* doneButton = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPreferenceComponent)
};
