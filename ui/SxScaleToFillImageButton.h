#pragma once

#include "SxImageButton.h"
#include "SxFileDropCallback.h"

// An image button whose proportion-keeping image covers the whole button
// (cut at its edges); it can take photo files dropped on it.
class SxScaleToFillImageButton : public SxImageButton,
                                 public juce::FileDragAndDropTarget
{
public:
    explicit SxScaleToFillImageButton (const juce::String& name);

    void paintButton (juce::Graphics&, bool isOver, bool isDown) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // The rectangle a rescaled, proportion-keeping iw x ih image covers.
    static juce::Rectangle<int> coverPlacement (int iw, int ih, int w, int h);

    bool acceptsFileDrops = false;
    SxFileDropCallback* dropListener = nullptr;
};
