#pragma once

#include "SxComboBoxLookAndFeel.h"
#include "SxUpdateComponent.h"

// A drop-down combo box with its own look; with the font-list flag every
// item is drawn in the typeface it names (the signature's font chooser).
// Selecting follows JUCE's rule: the id already shown with its text sends no
// change message.
class SxComboBox : public juce::ComboBox,
                   public SxUpdateComponent
{
public:
    SxComboBox (const juce::String& componentName, bool usesFontList);
    ~SxComboBox() override;

    // The name the layers use for setSelectedId.
    void selectItemId (int itemId, juce::NotificationType notification)   { setSelectedId (itemId, notification); }

    void refreshFromModel() override {}
    void lookAndFeelChanged() override;

    SxComboBoxLookAndFeel& getComboLookAndFeel() noexcept   { return lookAndFeel; }

private:
    SxComboBoxLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxComboBox)
};
