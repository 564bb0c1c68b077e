#pragma once

#include "ui/SxPopoverComboBox.h"

class ColorComponent;

// The list the news button opens: a call-out headed "Messages" over a
// scrolling column of news pictures, one row per item, rows back to back on
// white. Rows, choice and dismissal are the popover combo box's own.
class SxNewsPopoverComboBox : public SxPopoverComboBox
{
public:
    SxNewsPopoverComboBox (const juce::String& componentName, int listWidth, int maximumListHeight, bool aboveOrBelowOnly);
    ~SxNewsPopoverComboBox() override;

    void openPopover (juce::Component& target) override;

    // The smaller of the rows' height and the maximum.
    int getNewsListHeight() const noexcept;
    ColorComponent* getFrame() const noexcept   { return frame.get(); }
    juce::Label* getHeading() const noexcept    { return heading.get(); }

    static constexpr int headingHeight = 23;

private:
    void buildFrame (int listHeight);

    std::unique_ptr<ColorComponent> frame, background;
    std::unique_ptr<juce::Label> heading;
    juce::OwnedArray<juce::Label> rowLabels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxNewsPopoverComboBox)
};
