/*
 * Shows a list of rows in a call-out beside a target component and reports either the chosen row
 * or a dismissal. addItem collects the rows; openPopover lays them out inside a scroller and gives
 * that to the call-out. A row click arrives in buttonClicked and the end of the call-out in
 * controlChanged, and both lead to a callback and then to the box's own deletion. The closing flag
 * lets only the first outcome through, so a box serves for one opening and has to live on the
 * heap.
 */
#include "SxPopoverComboBox.h"
#include "ControlCaption.h"
#include "SxCallOutBox.h"
#include "SxImageButton.h"
#include "SxImageComponent.h"
#include "SxScroller.h"
#include "SxComponentAdditions.h"
#include "foundation/UiImageTable.h"
#include "AppComponentAccess.h"

SxPopoverComboBox::SxPopoverComboBox (const juce::String& componentName, int width,
                                      int maximumHeight, bool aboveOrBelow)
    : SxComponent (componentName),
      listWidth (width),
      maximumListHeight (maximumHeight),
      aboveOrBelowOnly (aboveOrBelow)
{
}

SxPopoverComboBox::~SxPopoverComboBox()
{
    // Unhooked first, so the end of the call-out is not reported to a box being destroyed. The
    // call-out then goes before the scroller it was built around.
    if (callOut != nullptr)
        callOut->listener = nullptr;

    callOut.reset();
    separators.clear();

    // The rows belong to items and not to inside, so they are detached before either side is
    // freed.
    if (inside != nullptr)
        inside->removeAllChildren();

    // A row, a plain button, does not delete the caption it shows.
    for (auto& item : items)
    {
        if (item.button != nullptr)
            item.button->deleteAllChildren();

        item.button.reset();
    }

    scroller.reset();
}

void SxPopoverComboBox::addItem (const juce::String& text)
{
    // Opacity 0 keeps the picture unseen until the pointer is over the row or presses it, for
    // which addRow sets 1.
    addRow (text, UiImageTable::getImage ("ShareTableButton_Down"), 0.0f);
}

void SxPopoverComboBox::addItem (const juce::String& text, const juce::Image& image)
{
    addRow (text, image, 0.9f);
}

void SxPopoverComboBox::addRow (const juce::String& text, const juce::Image& image, float normalOpacity)
{
    // The button's name is the row's index, and buttonClicked reads it back. Rows may therefore
    // only be appended: removing or reordering them would make the names wrong.
    auto button = std::make_unique<SxImageButton> (juce::String ((int) items.size()));
    button->setImages (false, true, false,
                       image, normalOpacity, juce::Colours::transparentBlack,
                       image, 1.0f, juce::Colours::transparentBlack,
                       image, 1.0f, juce::Colours::transparentBlack, 0.0f);
    button->addListener (this);
    items.push_back ({ text, std::move (button) });
}

SxImageButton* SxPopoverComboBox::getRowButton (int index) const
{
    return juce::isPositiveAndBelow (index, (int) items.size()) ? items[(size_t) index].button.get() : nullptr;
}

int SxPopoverComboBox::getListHeight() const noexcept
{
    // Each row takes 3 extra pixels for its separator. If rowHeight were 40, five rows would need
    // 215, and a maximum of 200 would win.
    return juce::jmin ((rowHeight + 3) * (int) items.size(), maximumListHeight);
}

void SxPopoverComboBox::openPopover (juce::Component& target)
{
    auto* window = sx::getMainWindow();

    // A second call while the list is up, or after an outcome, does nothing.
    if (callOut != nullptr || closing)
        return;

    // Nowhere to show the list: the owner hears of a dismissal, and the box
    // goes as it would after one.
    if (window == nullptr)
    {
        reportDismissal();
        return;
    }

    const int listHeight = getListHeight();

    if (scroller == nullptr)
    {
        createListScroller();
        addAndMakeVisible (*scroller);
        scroller->setBounds (0, 0, listWidth, listHeight);
    }

    separators.clear();
    inside->removeAllChildren();
    // Takes the full height of the rows while the scroller has the limited one; the difference is
    // what can be scrolled.
    inside->setSize (listWidth, (rowHeight + 3) * (int) items.size());

    const auto separatorImage = UiImageTable::getImage ("breaker-bar_share");
    int y = 0;

    for (size_t i = 0; i < items.size(); ++i)
    {
        auto& button = *items[i].button;
        inside->addAndMakeVisible (button);
        button.setBounds (0, y, inside->getWidth(), rowHeight);

        if (button.getNumChildComponents() == 0)
        {
            auto* label = new juce::Label ("popovercomboBoxLabel" + juce::String ((int) i), items[i].text);
            styleCaption (*label, 14.0f, juce::Justification::centred);
            button.addAndMakeVisible (label);
            sx::setBounds (*label, "0, 0, left + parent.width, top + parent.height");
        }

        auto* separator = new SxImageComponent (juce::String());
        separators.add (separator);
        separator->setImage (separatorImage, juce::RectanglePlacement::stretchToFit);
        separator->setInterceptsMouseClicks (false, false);
        inside->addAndMakeVisible (separator);
        // If rowHeight were 40, the first separator would start at 41 and the next row at 43. The
        // minimum of 1 keeps a height when the picture has none.
        separator->setBounds (3, y + rowHeight + 1, inside->getWidth() - 6,
                              juce::jmax (1, separatorImage.getHeight() / 2));

        y += rowHeight + 3;
    }

    // The target's bounds are relative to its parent, so the conversion starts there. Without a
    // parent null is passed, which JUCE takes to mean screen coordinates.
    const auto area = window->getLocalArea (target.getParentComponent(), target.getBounds());
    callOut = std::make_unique<SxCallOutBox> (*scroller, area, window, aboveOrBelowOnly);
    callOut->fillOpacity = 1.0f;
    callOut->listener = this;
    sx::enterModalPanel (callOut.get(), false);
}

void SxPopoverComboBox::createListScroller()
{
    scroller = std::make_unique<SxScroller> ("SxPopoverComponentScroller");
    scroller->setInterceptsMouseClicks (true, true);
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->horizontal = false;

    inside = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
    // The scroller takes ownership of inside, so inside must not be deleted separately.
    scroller->setViewedComponent (inside, true);
    // Dragging over the rows scrolls the list.
    inside->addMouseListener (scroller.get(), true);
}

void SxPopoverComboBox::buttonClicked (juce::Button* button)
{
    if (closing || callOut == nullptr || button == nullptr)
        return;

    const int index = button->getName().getIntValue();
    // Set before the callback runs, so a call-out that ends during it is not reported as a
    // dismissal as well.
    closing = true;

    // The owner hears of the row first; the box goes afterwards and nothing
    // of it is touched once the owner has been told.
    juce::Component::SafePointer<SxPopoverComboBox> self (this);

    if (callback != nullptr)
        callback->popoverItemChosen (this, index);

    // The owner may have deleted the box in the callback; if so, no member may be touched any
    // more.
    if (self == nullptr)
        return;

    closeCallOut();
    sx::deleteSoon (*this);
}

void SxPopoverComboBox::controlChanged (juce::Component* sender)
{
    if (closing || sender == nullptr || sender != callOut.get())
        return;

    reportDismissal();
}

// Leaves the call-out as it is: either it is what reported the dismissal, or there was no window
// and it was never made. The destructor frees it.
void SxPopoverComboBox::reportDismissal()
{
    closing = true;
    juce::Component::SafePointer<SxPopoverComboBox> self (this);

    if (callback != nullptr)
        callback->popoverDismissed (this);

    if (self != nullptr)
        sx::deleteSoon (*this);
}

void SxPopoverComboBox::closeCallOut()
{
    if (callOut == nullptr)
        return;

    // Cleared before the modal state ends, so that ending it cannot come back as a dismissal.
    callOut->listener = nullptr;
    sx::exitModalPanel (callOut.get());
    // Only hidden here, since the click being handled came from a row shown inside it; the
    // destructor frees it later.
    callOut->setVisible (false);
}
