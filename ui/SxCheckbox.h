#pragma once

#include "SxComponent.h"
#include "SxCheckboxImageButton.h"
#include "SxControlChangedCallback.h"

// A box with a caption; a click anywhere on it toggles it and tells the
// listener. Owners set and read it; it is bound to no model field.
class SxCheckbox : public SxComponent,
                   public juce::Button::Listener
{
public:
    SxCheckbox (const juce::String& name, const juce::String& labelText, SxControlChangedCallback* listener);
    ~SxCheckbox() override;

    bool isChecked() const noexcept    { return checked; }
    // Shows the state; tells nobody.
    void setChecked (bool shouldBeChecked);

    void buttonClicked (juce::Button*) override;

    SxCheckboxImageButton& getBox() noexcept   { return *box; }
    juce::Label& getLabel() noexcept           { return *label; }

private:
    juce::Image uncheckedImage, checkedImage;
    SxCheckboxImageButton* box;
    juce::Label* label;
    SxControlChangedCallback* listener;
    bool checked = false;
};
