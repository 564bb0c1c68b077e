#pragma once

#include "SxComponent.h"
#include "GenericImageList.h"

// A caption and an image-list picker of a resource-pack category. The owner
// sets the picker's callback and re-selects its stored image on refresh.
class SxLabelImageList : public SxComponent
{
public:
    SxLabelImageList (const juce::String& componentName, const juce::String& labelText, const juce::String& category,
                      const juce::String& panelTitle, bool fullWindow, bool callOut, const juce::String& callOutBounds,
                      bool showsNumbers, bool showsSelectionFrame);
    ~SxLabelImageList() override;

    void refreshFromModel() override {}
    virtual void selectImageByName (const juce::String& text)   { picker.selectImageByName (text); }
    virtual void selectImageIndex (int index)                   { picker.selectImageIndex (index); }

    GenericImageList& getPicker() noexcept   { return picker; }
    juce::Label& getLabel() noexcept         { return label; }

private:
    GenericImageList picker;
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLabelImageList)
};

// Shared by the image-list rows: sets up a picker as the rows use it.
void setUpRowPicker (GenericImageList& picker, const juce::String& category, const juce::String& panelTitle,
                     bool showsNumbers, bool showsSelectionFrame);
