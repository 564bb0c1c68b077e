/*
 * Lays out a row of buttons from stored captions and tooltips and keeps one of them selected.
 * Captions are collected first; rebuildSegments then replaces the whole row, using the size the
 * component has at that moment. Clicks and setSelectedIndex both end in select, but only a click
 * reaches the listener.
 */
#include "SegmentController.h"
#include "SxSegmentButton.h"
#include "ControlCaption.h"

SegmentController::SegmentController (bool shouldFillWidth)
    : fillsWidth (shouldFillWidth)
{
}

SegmentController::~SegmentController()
{
    // The labels are children of the buttons, so they go while their parents still exist.
    captionLabels.clear();
    buttons.clear();
}

void SegmentController::addSegments (const juce::String& caption, int count)
{
    for (int i = 0; i < count; ++i)
        captions.add (caption.isEmpty() ? juce::String (captions.size() + 1) : caption);
}

void SegmentController::addSegmentTooltip (const juce::String& text)
{
    tooltips.add (text);
}

void SegmentController::rebuildSegments()
{
    // Cleared before the buttons are deleted, so that the select at the end is not handed a
    // dangling pointer as the old selection.
    selectedButton = nullptr;
    captionLabels.clear();
    buttons.clear();

    const int n = captions.size();
    const int rowWidth = getWidth(), rowHeight = getHeight();

    container = std::make_unique<juce::Component>();
    addAndMakeVisible (*container);
    container->setBounds (getLocalBounds());

    if (n == 0)
        return;

    // With a row of 310, three segments and fillsWidth off, each gets 300 / 3 = 100, and the last
    // is then widened to 310 - 200 = 110. A single segment is not widened and stays at 300.
    const int segmentWidth = (fillsWidth ? rowWidth : rowWidth - 10) / n;
    int x = 0;

    for (int i = 0; i < n; ++i)
    {
        auto* button = SxSegmentButton::create (i, n);
        buttons.add (button);
        button->ownerRow = this;
        container->addAndMakeVisible (button);

        int width = segmentWidth;

        // The last segment takes whatever the division left over.
        if (i == n - 1 && n >= 2 && x + width < rowWidth)
            width = rowWidth - x;

        // Once one tooltip has been added the default is out of use; segments beyond the list get
        // an empty one.
        button->setTooltip (tooltips.isEmpty() ? defaultTooltip : tooltips[i]);
        button->setBounds (x, 0, width, rowHeight);
        button->addListener (this);
        button->toFront (false);

        captionLabels.add (addSegmentCaption (*button, captions[i], captionFontHeight, width));
        x += width;
    }

    select (buttons.getFirst());
}

void SegmentController::resized()
{
    if (container != nullptr)
        container->setBounds (getLocalBounds());
}

void SegmentController::setSelectedIndex (int index)
{
    // Without segments the upper limit below would be -1, which is no valid range.
    if (buttons.isEmpty())
        return;

    select (buttons[juce::jlimit (0, buttons.size() - 1, index)]);
}

int SegmentController::getSelectedIndex() const
{
    return buttons.indexOf (selectedButton);
}

void SegmentController::select (SxSegmentButton* button)
{
    SxSegmentButton::moveSelection (selectedButton, button);
}

void SegmentController::buttonClicked (juce::Button* button)
{
    if (! clicksEnabled || button == selectedButton)
        return;

    auto* segment = dynamic_cast<SxSegmentButton*> (button);

    if (segment == nullptr || ! buttons.contains (segment))
        return;

    // The button's name is read as its index, so names have to match positions in the row.
    const int index = juce::jmin (button->getName().getIntValue(), buttons.size() - 1);
    select (buttons[index]);

    if (listener != nullptr)
        listener->segmentSelected (index, this);
}
