/*
 * Builds a scrolling list of headings and clickable rows and reports the chosen row's number to a
 * callback. createScroller has to run first, because the add methods do nothing without a content
 * panel. Each add method places its parts at the running position y, moves y down and resizes the
 * content to fit. clearItems takes everything apart and resets the layout, after which
 * createScroller can start a new list.
 */
#include "SxProShareController.h"
#include "SxColorComponent.h"
#include "SxImageButton.h"
#include "SxImageComponent.h"
#include "SxLabel.h"
#include "SxScroller.h"
#include "foundation/UiImageTable.h"

// The panel counts as opaque while it is empty; createScroller turns that off and clearItems turns
// it on again.
SxProShareController::SxProShareController (SxProShareDialogCallback* callbackToUse)
    : callback (callbackToUse)
{
    setOpaque (true);
}

SxProShareController::~SxProShareController()
{
    clearItems();
}

// Call clearItems before building a second time, since the scroller and content pointers are
// overwritten here.
void SxProShareController::createScroller()
{
    built = true;
    setOpaque (false);

    scroller = new SxScroller ("SxProShareControllerScroller");
    addAndMakeVisible (scroller);
    scroller->setComponentID ("scrollerComponent");
    sx::setBounds (*scroller, "0, 0, left + parent.width, top + parent.height");
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);

    content = new SxColorComponent();
    content->setOpaque (false);
    content->setColor (0xffffff00);
    content->setSize (scroller->getWidth(), y + 5);
    // Passing true makes the scroller the owner of the content, so clearItems deletes only the
    // scroller.
    scroller->setViewedComponent (content, true);

    setWantsKeyboardFocus (true);

    // A component that is not on screen cannot take the keyboard focus. In that case
    // parentHierarchyChanged takes it once the panel is showing, so that Escape works.
    if (isShowing())
        grabKeyboardFocus();
}

juce::Label* SxProShareController::makeLabel (const juce::String& text, float fontHeight)
{
    auto* label = new SxLabel ("SxShareDialogButtonLabel", text);
    label->setFont (juce::Font (fontHeight, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setInterceptsMouseClicks (false, false);
    return label;
}

// The line is half the image's pixel height but at least 1, which also covers a missing image,
// whose height is 0.
void SxProShareController::addSeparator (int left, int top, int width)
{
    const auto bar = UiImageTable::getImage ("breaker-bar_share");
    auto* separator = new SxImageComponent();
    separator->setImage (bar, juce::RectanglePlacement::stretchToFit);
    separator->setInterceptsMouseClicks (false, false);
    content->addAndMakeVisible (separator);
    separator->setBounds (left, top, width, juce::jmax (1, bar.getHeight() / 2));
}

void SxProShareController::resizeContent()
{
    content->setSize (scroller->getWidth(), y + 5);
}

// The first heading starts at y 8, puts its line at 18 and leaves y at 23. Later headings first
// add 15 to stand clear of the rows above, which is why y is compared with its starting value.
void SxProShareController::addHeading (const juce::String& text)
{
    if (content == nullptr)
        return;

    if (y != 8)
        y += 15;

    auto* label = makeLabel (text, 18.0f);
    content->addAndMakeVisible (label);
    label->setBounds (leftMargin - 15, y - 10, 260, 20);

    y += 10;
    addSeparator (10, y, content->getWidth() - 20);
    y += 5;
    resizeContent();
}

// Takes rowHeight + gap + 5 = 45 pixels. After a first heading the row sits at y 23, its line at
// 60, and the next element starts at 68.
void SxProShareController::addShareItem (const juce::String& name, const juce::Image& icon, int itemID)
{
    if (content == nullptr)
        return;

    auto* item = items.add (new ShareObject());
    item->name = name;
    item->icon = icon.isValid() ? icon : UiImageTable::getImage ("share_unknown_app_icon");
    item->id = itemID;

    const auto plate = UiImageTable::getImage ("ShareTableButton_Down");
    // The button's name carries the id, and buttonClicked turns it back into a number. The plate
    // has opacity 0 at rest, so it appears only under the pointer or when pressed.
    auto* row = new SxImageButton (juce::String (itemID));
    row->setImages (false, true, false, plate, 0.0f, {}, plate, 0.9f, {}, plate, 1.0f, {});
    content->addAndMakeVisible (row);
    row->setBounds (leftMargin, y, content->getWidth() - 2 * leftMargin, rowHeight);
    row->addListener (this);

    auto* iconView = new SxImageComponent();
    iconView->setImage (item->icon, juce::RectanglePlacement::stretchToFit);
    // The icon and the label ignore the mouse, so that the whole row acts as one button.
    iconView->setInterceptsMouseClicks (false, false);
    row->addAndMakeVisible (iconView);
    iconView->setBounds (5, 2, rowHeight - 4, rowHeight - 4);

    auto* label = makeLabel (name, 14.0f);
    row->addAndMakeVisible (label);
    label->setBounds (iconView->getRight() + 3, 7, 190, 20);

    addSeparator (leftMargin + 3, y + rowHeight + 5, content->getWidth() - 13 - leftMargin);
    y += rowHeight + gap + 5;
    resizeContent();
}

void SxProShareController::buttonClicked (juce::Button* button)
{
    if (callback != nullptr && button != nullptr)
        callback->itemChosen (button->getName().getIntValue());
}

// Does nothing when no scroller exists, so it can be called repeatedly and from the destructor.
void SxProShareController::clearItems()
{
    if (scroller == nullptr)
        return;

    setOpaque (true);
    items.clear();

    // Deleting a plain component only detaches its children, so each row's icon and label are
    // deleted before the row itself.
    for (auto* row : content->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (row))
            button->deleteAllChildren();

    content->deleteAllChildren();
    delete scroller;   // it deletes the content
    scroller = nullptr;
    content = nullptr;

    // Back to the values of a new panel; y must be 8 again for addHeading to recognise a first
    // heading.
    rowHeight = 32;
    gap = 8;
    leftMargin = 20;
    y = 8;
    built = false;
}

juce::Array<int> SxProShareController::getItemIDs() const
{
    juce::Array<int> ids;

    for (auto* item : items)
        ids.add (item->id);

    return ids;
}

void SxProShareController::parentHierarchyChanged()
{
    if (isVisible() && getAlpha() > 0.0f && isShowing())
    {
        setWantsKeyboardFocus (true);
        grabKeyboardFocus();
    }
}

// Plain Escape counts as handled even when there is no callback to tell.
bool SxProShareController::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! key.getModifiers().isAnyModifierKeyDown())
    {
        if (callback != nullptr)
            callback->close();

        return true;
    }

    return false;
}
