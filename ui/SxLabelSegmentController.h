#pragma once

#include "SxComponent.h"
#include "SegmentController.h"
#include "SxControlChangedCallback.h"

class SxLabel;

// A caption and a segment row bound to an int field: choosing a segment
// writes its index into the field, then tells the listener with the row as
// sender; a refresh shows the field silently.
class SxLabelSegmentController : public SxComponent,
                                 public SegmentControllerCallback
{
public:
    SxLabelSegmentController (const juce::String& componentName, const juce::String& labelText,
                              int* field, bool labelBeside, bool isShort);
    ~SxLabelSegmentController() override;

    void setDefaultTooltip (const juce::String& text)              { segments.defaultTooltip = text; }
    void addSegmentTooltip (const juce::String& text)              { segments.addSegmentTooltip (text); }
    void addSegments (const juce::String& caption, int count)      { segments.addSegments (caption, count); }
    void rebuildSegments()                                         { segments.rebuildSegments(); }

    void refreshFromModel() override;
    void segmentSelected (int index, SegmentController* row) override;

    // Replaces the caption; a label beside the row moves the segments along.
    void setLabelText (const juce::String& text);

    SegmentController& getSegments() noexcept    { return segments; }
    SxLabel& getLabel() noexcept                 { return *label; }
    int getCurrentIndex() const noexcept         { return currentIndex; }

    SxControlChangedCallback* listener = nullptr;

private:
    void placeSegmentsBesideLabel();

    SegmentController segments { true };
    bool labelBeside, isShort;
    int* field;
    int currentIndex = 0;
    std::unique_ptr<SxLabel> label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLabelSegmentController)
};
