#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "SegmentControllerCallback.h"
#include "SxComponentAdditions.h"

class SxSegmentButton;

// A row of adjacent segments of which exactly one is selected, sharing the
// row's width; reports the chosen index to its listener. Binding to a model
// field is the labelled row's job.
class SegmentController : public juce::Component,
                          public juce::Button::Listener,
                          public SxEnableOverride
{
public:
    explicit SegmentController (bool fillsWidth);
    ~SegmentController() override;

    // An empty caption becomes the segment's 1-based number.
    void addSegments (const juce::String& caption, int count);
    void addSegmentTooltip (const juce::String& text);

    // Builds the segments from the captions; reads the row's size. Segment 0
    // ends up selected, silently.
    void rebuildSegments();

    // Selects without telling the listener; past the end selects the last,
    // below 0 the first.
    void setSelectedIndex (int index);
    int getSelectedIndex() const;
    int getNumSegments() const noexcept              { return buttons.size(); }
    SxSegmentButton* getSegment (int index) const    { return buttons[index]; }

    // Switches click handling only; the look stays as it is.
    void setEnabled (bool clicksShouldBeEnabled) override   { clicksEnabled = clicksShouldBeEnabled; }
    bool areClicksEnabled() const noexcept                  { return clicksEnabled; }

    void resized() override;
    void buttonClicked (juce::Button*) override;

    const bool fillsWidth;
    SegmentControllerCallback* listener = nullptr;
    juce::String defaultTooltip;
    float captionFontHeight = 12.0f;

private:
    void select (SxSegmentButton* button);

    std::unique_ptr<juce::Component> container;
    juce::OwnedArray<SxSegmentButton> buttons;
    juce::OwnedArray<juce::Label> captionLabels;
    juce::StringArray captions;
    juce::StringArray tooltips;
    SxSegmentButton* selectedButton = nullptr;
    bool clicksEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentController)
};
