#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "SegmentControllerCallback.h"
#include "SxComponentAdditions.h"
#include "SxScrollerCallback.h"

class SxScroller;
class SxSegmentButton;

// A segment row whose segments have one fixed width and scroll sideways in
// a strip between two arrows (the crop panel's aspect choice). Clicking the
// selected segment reports it again. The callback's sender type is the plain
// row's, so this row reports itself as no sender.
class SxScrollingSegmentController : public juce::Component,
                                     public juce::Button::Listener,
                                     public SxScrollerCallback,
                                     public SxEnableOverride
{
public:
    explicit SxScrollingSegmentController (bool centresScroller);
    ~SxScrollingSegmentController() override;

    void addSegmentName (const juce::String& name)   { names.add (name); }
    // Builds the strip; call after the names are added and segmentWidth set.
    void rebuildSegments();
    // Selects silently; indices outside the row are ignored.
    void setSelectedIndex (int index);
    int getSelectedIndex() const                     { return buttons.indexOf (selectedButton); }

    void setEnabled (bool clicksShouldBeEnabled) override   { clicksEnabled = clicksShouldBeEnabled; }
    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void visibleAreaChanged (SxScroller*, const juce::Rectangle<int>&) override {}

    SxScroller* getScroller() const noexcept              { return scroller; }
    juce::Component* getContent() const noexcept          { return content; }
    juce::Button* getLeftArrow() const noexcept           { return leftArrow; }
    juce::Button* getRightArrow() const noexcept          { return rightArrow; }
    SxSegmentButton* getSegment (int index) const         { return buttons[index]; }

    const bool centresScroller;
    int segmentWidth = 50;
    SegmentControllerCallback* listener = nullptr;

private:
    void select (SxSegmentButton* button);

    void deleteCaptions();

    std::unique_ptr<juce::Component> outer;
    SxScroller* scroller = nullptr;
    juce::Component* content = nullptr;
    juce::ImageButton* leftArrow = nullptr;
    juce::ImageButton* rightArrow = nullptr;
    juce::Array<SxSegmentButton*> buttons;
    juce::StringArray names;
    SxSegmentButton* selectedButton = nullptr;
    bool clicksEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxScrollingSegmentController)
};
