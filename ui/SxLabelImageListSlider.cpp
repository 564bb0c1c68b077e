/*
 * Extends a slider row with a caption and an image picker, both made only when there is caption
 * text. A refresh updates the picker, then the slider, and last selects the bound entry name if
 * one is set.
 */
#include "SxLabelImageListSlider.h"
#include "ControlCaption.h"
#include "SxLabelImageList.h"

SxLabelImageListSlider::SxLabelImageListSlider (const juce::String& componentName, juce::Component* popupParent,
                                                const juce::String& labelText, const juce::String& category,
                                                const juce::String& panelTitle, bool fullWindow, bool callOut,
                                                const juce::String& callOutBounds, bool showsNumbers,
                                                bool showsSelectionFrame, bool compact)
    : SxSlider (componentName, popupParent)
{
    // A bare row keeps the layout of SxSlider and leaves label and picker null, which is why later
    // uses of the picker test for null.
    if (labelText.isEmpty())
        return;

    sx::setBounds (*this, compact ? "0, 3, left + parent.width, top + 50" : "0, 0, left + parent.width, top + 60");

    label = std::make_unique<juce::Label> ("SxLabelImageListSliderLabel", labelText);
    styleCaption (*label, 12.0f, juce::Justification::left);
    addAndMakeVisible (*label);
    label->setBounds (0, compact ? 10 : 5, compact ? 95 : 190, 23);

    picker = std::make_unique<GenericImageList> (fullWindow, callOut, callOutBounds, false);
    picker->setName (componentName);
    addAndMakeVisible (*picker);
    setUpRowPicker (*picker, category, panelTitle, showsNumbers, showsSelectionFrame);
    sx::setBounds (*picker, compact ? "parent.width - 50 - 1, 0, left + 50, top + 50"
                                    : "parent.width - 50 - 1, 10, left + 50, top + 50");

    // The compact form gives the right edge directly, the other adds it to left. In a row 300 wide
    // the slider ends at 240 or 245, short of the picker at 249.
    sx::setBounds (slider, compact ? "100, 8, parent.width - 50 - 10, top + 34"
                                   : "5, 18, left + parent.width - 50 - 10, top + 34");
}

SxLabelImageListSlider::~SxLabelImageListSlider() = default;

void SxLabelImageListSlider::selectImageByName (const juce::String& text)
{
    if (picker != nullptr)
        picker->selectImageByName (text);
}

void SxLabelImageListSlider::refreshFromModel()
{
    // The qualified call runs the SxComponent version even if the picker's class overrides it.
    if (picker != nullptr)
        picker->SxComponent::refreshFromModel();

    SxSlider::refreshFromModel();

    if (nameField != nullptr)
        selectImageByName (*nameField);
}
