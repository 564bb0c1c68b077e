/*
 * Builds a row with a right-aligned caption and an image picker beside it. The picker's settings
 * live in a free function, so that other image-list rows get the same thumbnails, columns and
 * opener button.
 */
#include "SxLabelImageList.h"
#include "ControlCaption.h"

void setUpRowPicker (GenericImageList& picker, const juce::String& category, const juce::String& panelTitle,
                     bool showsNumbers, bool showsSelectionFrame)
{
    picker.setImageCategory (category);
    picker.columns = 3;
    picker.thumbnailSize = 65;
    picker.showsOpenerButton = true;
    picker.showsNumbers = showsNumbers;
    picker.showsSelectionFrame = showsSelectionFrame;
    picker.title = panelTitle;
    picker.setSize (50, 50);
    // Comes last, so the list is built with the category, size and options set above.
    picker.build();
}

SxLabelImageList::SxLabelImageList (const juce::String& componentName, const juce::String& labelText,
                                    const juce::String& category, const juce::String& panelTitle, bool fullWindow,
                                    bool callOut, const juce::String& callOutBounds, bool showsNumbers,
                                    bool showsSelectionFrame)
    : SxComponent (componentName),
      picker (fullWindow, callOut, callOutBounds, false),
      label ("SxLabelSliderLabel", labelText)
{
    sx::setBounds (*this, "0, 0, left + parent.width, top + 60");

    styleCaption (label, 12.0f, juce::Justification::right);
    addAndMakeVisible (label);
    // In a row 300 wide the caption spans 80 to 230 and the picker 245 to 295.
    sx::setBounds (label, "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");

    picker.setName (componentName);
    addAndMakeVisible (picker);
    setUpRowPicker (picker, category, panelTitle, showsNumbers, showsSelectionFrame);
    // Keeps the 50 by 50 size the picker was built at and only places it.
    sx::setBounds (picker, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

SxLabelImageList::~SxLabelImageList() = default;
