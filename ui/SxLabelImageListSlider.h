#pragma once

#include "SxSlider.h"
#include "GenericImageList.h"

// A slider row with a caption and an image-list picker (the painted edge and
// its strength). Built with an empty caption it is a bare slider row.
class SxLabelImageListSlider : public SxSlider
{
public:
    SxLabelImageListSlider (const juce::String& componentName, juce::Component* popupParent, const juce::String& labelText,
                            const juce::String& category, const juce::String& panelTitle, bool fullWindow, bool callOut,
                            const juce::String& callOutBounds, bool showsNumbers, bool showsSelectionFrame, bool compact);
    ~SxLabelImageListSlider() override;

    virtual void selectImageByName (const juce::String& text);
    void refreshFromModel() override;

    // Null when the row was built without a caption.
    GenericImageList* getPicker() noexcept   { return picker.get(); }
    juce::Label* getLabel() noexcept         { return label.get(); }

    // The entry name the picker shows on refresh; nothing sets it yet.
    juce::String* nameField = nullptr;

private:
    std::unique_ptr<GenericImageList> picker;
    std::unique_ptr<juce::Label> label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLabelImageListSlider)
};
