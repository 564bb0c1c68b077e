/*
 * Keeps a caption, a segment row and an int field in step. A choice by the user goes to
 * currentIndex, the field and the listener in that order, while a refresh goes from the field to
 * the segments and tells nobody. With the caption beside the row, the segments' left edge follows
 * the measured text.
 */
#include "SxLabelSegmentController.h"
#include "ControlCaption.h"
#include "SxLabel.h"

SxLabelSegmentController::SxLabelSegmentController (const juce::String& componentName, const juce::String& labelText,
                                                    int* boundField, bool beside, bool shortRow)
    : SxComponent (componentName),
      labelBeside (beside),
      isShort (shortRow),
      field (boundField),
      label (std::make_unique<SxLabel> ("SxLabelSegmentControllerLabel", labelText))
{
    styleCaption (*label, 12.0f, juce::Justification::left);
    addAndMakeVisible (*label);
    label->setBounds (0, 0, 190, 20);

    addAndMakeVisible (segments);
    segments.setName ("presetSegmentController");
    sx::setBounds (segments, isShort ? "8, 20, left + parent.width - 8, top + 22"
                                     : "8, 20, left + parent.width - 8, top + 27");
    segments.listener = this;

    if (labelBeside)
    {
        label->setTopLeftPosition (0, 3);
        placeSegmentsBesideLabel();
    }
}

SxLabelSegmentController::~SxLabelSegmentController()
{
    // The segment row is a member, not a heap object, so it leaves the child list before members
    // are destroyed.
    removeChildComponent (&segments);
}

void SxLabelSegmentController::placeSegmentsBesideLabel()
{
    const auto w = juce::String (label->getTextWidth());
    // With text 80 wide in a parent of 300, the segments start at 85 and end at 85 + 300 - 80 - 5
    // = 300.
    sx::setBounds (segments, w + " + 5, 0, left + parent.width - " + w + " - 5, top + " + (isShort ? "22" : "27"));
}

void SxLabelSegmentController::setLabelText (const juce::String& text)
{
    label->setText (text, juce::dontSendNotification);

    // The new text has another width, so the position strings must be built again.
    if (labelBeside)
        placeSegmentsBesideLabel();
}

void SxLabelSegmentController::refreshFromModel()
{
    if (field == nullptr)
        return;

    currentIndex = *field;
    segments.setSelectedIndex (currentIndex);

    // A stored index outside the row shows (and counts as) the nearest segment.
    if (segments.getNumSegments() > 0)
        currentIndex = segments.getSelectedIndex();
}

void SxLabelSegmentController::segmentSelected (int index, SegmentController*)
{
    // Index and field are both up to date before the listener is called, so it may read either.
    currentIndex = index;

    if (field != nullptr)
        *field = index;

    if (listener != nullptr)
        listener->controlChanged (this);
}
