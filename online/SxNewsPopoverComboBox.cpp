/*
 * Builds and shows the news list: a frame holding the heading and the scroller, and inside the
 * scroller a white background with the row buttons on top. openPopover builds the frame on first
 * use, lays out the rows anew and puts the frame into a modal call-out. The parts have different
 * owners, some of them in the base class, so the destructor takes them apart in a fixed order.
 */
#include "SxNewsPopoverComboBox.h"
#include "ui/AppComponentAccess.h"
#include "ui/ColorComponent.h"
#include "ui/ControlCaption.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxImageButton.h"
#include "ui/SxScroller.h"

SxNewsPopoverComboBox::SxNewsPopoverComboBox (const juce::String& componentName, int width,
                                              int maximumHeight, bool aboveOrBelow)
    : SxPopoverComboBox (componentName, width, maximumHeight, aboveOrBelow)
{
}

SxNewsPopoverComboBox::~SxNewsPopoverComboBox()
{
    // The call-out shows the frame and the scroller lives in it, while the
    // base owns both the call-out and the scroller: each leaves its parent
    // before its owner deletes it.
    if (callOut != nullptr)
    {
        // Cleared before the call-out goes, so that its end is not reported to a box already being
        // destroyed.
        callOut->listener = nullptr;
        callOut.reset();
    }

    if (inside != nullptr)
        inside->removeAllChildren();

    // The captions are children of the row buttons, and deleting a label also takes it out of its
    // button.
    rowLabels.clear();
    background.reset();

    if (frame != nullptr)
        frame->removeAllChildren();

    heading.reset();
    frame.reset();
}

int SxNewsPopoverComboBox::getNewsListHeight() const noexcept
{
    // With rows of 127 and a maximum of 450, three rows give 381, while four would need 508 and
    // are held to 450 and scrolled.
    return juce::jmin (rowHeight * (int) items.size(), maximumListHeight);
}

void SxNewsPopoverComboBox::buildFrame (int listHeight)
{
    frame = std::make_unique<ColorComponent>();
    frame->colour = juce::Colours::transparentBlack;
    addAndMakeVisible (*frame);

    heading = std::make_unique<juce::Label> ("NewsMessagesLabel", "Messages");
    heading->setFont (juce::Font (16.0f, juce::Font::bold));
    heading->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    heading->setJustificationType (juce::Justification::centred);
    heading->setInterceptsMouseClicks (false, false);
    frame->addAndMakeVisible (*heading);

    createListScroller();
    frame->addAndMakeVisible (*scroller);

    // The heading's strip is added to the list height: a list of 381 makes a frame of 404, with
    // the scroller starting at 23.
    frame->setBounds (0, 0, listWidth, listHeight + headingHeight);
    sx::setBounds (*heading, "0, 0, left + parent.width, top + 20");
    scroller->setBounds (0, headingHeight, listWidth, listHeight);
}

void SxNewsPopoverComboBox::openPopover (juce::Component& target)
{
    // A box that is already open, or on its way out, is not opened again.
    if (callOut != nullptr || closing)
        return;

    auto* window = sx::getMainWindow();

    // Nowhere to show the list: the owner hears of a dismissal, and the box
    // goes as it would after one.
    if (window == nullptr)
    {
        reportDismissal();
        return;
    }

    const int listHeight = getNewsListHeight();

    if (frame == nullptr)
        buildFrame (listHeight);

    // A second opening rebuilds the background and the captions; the rows'
    // buttons stay.
    inside->removeAllChildren();
    rowLabels.clear();
    // The full height of the rows, not the limited one, so that the scroller has something to
    // scroll.
    inside->setSize (listWidth, rowHeight * (int) items.size());

    background = std::make_unique<ColorComponent>();
    background->colour = juce::Colours::white;
    background->setInterceptsMouseClicks (false, false);
    // Added before the buttons, so it lies behind them.
    inside->addAndMakeVisible (*background);
    sx::setBounds (*background, "0, 0, left + parent.width, top + parent.height");

    for (size_t i = 0; i < items.size(); ++i)
    {
        auto& button = *items[i].button;
        inside->addAndMakeVisible (button);
        // Rows touch without a gap: at a height of 127, row 2 starts at 254.
        button.setBounds (0, (int) i * rowHeight, inside->getWidth(), rowHeight);

        auto* label = rowLabels.add (new juce::Label ("popovercomboBoxLabel" + juce::String ((int) i), items[i].text));
        styleCaption (*label, 14.0f, juce::Justification::centred);
        button.addAndMakeVisible (label);
        sx::setBounds (*label, "0, 0, left + parent.width, top + parent.height");
    }

    // The target's bounds are relative to its parent, so the conversion to window coordinates
    // starts from the parent.
    const auto area = window->getLocalArea (target.getParentComponent(), target.getBounds());
    callOut = std::make_unique<SxCallOutBox> (*frame, area, window, aboveOrBelowOnly);
    callOut->fillOpacity = 1.0f;
    callOut->listener = this;
    sx::enterModalPanel (callOut.get(), false);
}
