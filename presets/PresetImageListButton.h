#pragma once

#include "ui/SxScaleToFillImageButton.h"

class PresetImageButtonHoverOverComponent;
class PresetImageList;
class SxCallOutBox;

// One thumbnail of the preset list. While the pointer rests on it a larger
// preview points at it from a call-out box (one in the whole application,
// closed after 10 s); a release that ends a drag or a long press of the list
// is no click.
class PresetImageListButton : public SxScaleToFillImageButton,
                              public juce::MultiTimer
{
public:
    enum TimerIds { hoverTimerId = 1 };

    explicit PresetImageListButton (const juce::String& name);
    ~PresetImageListButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback (int timerId) override;

    // The call-out shown for any thumbnail, or null.
    static SxCallOutBox* getShownCallOut();
    PresetImageButtonHoverOverComponent* getHoverComponent() const noexcept  { return hoverComponent.get(); }

    PresetImageList* list = nullptr;
    juce::Label* nameLabel = nullptr;
    juce::String presetFile;
    // The preset's picture at its own size, for the larger preview; the
    // button shows it reduced to its own size.
    juce::Image picture;

private:
    void openHoverCallOut();
    void closeHoverCallOut();

    std::unique_ptr<PresetImageButtonHoverOverComponent> hoverComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetImageListButton)
};
