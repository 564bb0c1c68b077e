#pragma once

#include "SxComponent.h"
#include "ActivityIndicator.h"

// The busy overlay: a 236 x 169 plate with a spinner and a one-line title.
// Its owner adds it to a parent, places it and deletes it.
class SxActivityContainer : public SxComponent
{
public:
    SxActivityContainer();

    void setTitle (const juce::String& text);
    void startSpinner();
    void stopSpinner();
    // The still picture instead of the turning one; the turning is unaffected.
    void setSpinnerAlternateImage (bool useAlternate);

    juce::Label& getTitleLabel() noexcept       { return *titleLabel; }
    ActivityIndicator& getSpinner() noexcept    { return *spinner; }

private:
    juce::Label* titleLabel;
    ActivityIndicator* spinner;
};
