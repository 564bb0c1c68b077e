/*
 * Shows the chosen image on an opener button and offers the others as thumbnails in a panel that
 * slides in from the right edge of the main component. The category has to be set before the panel
 * is built, because the layout uses its entry count. The panel is laid out once, detached, and
 * kept between openings; opening attaches it, starts the slide and makes it modal, and one-shot
 * timers finish the work after the slide. A click on a thumbnail updates the selection and the
 * opener, then reaches the callback through an asynchronous update. The opener's name records
 * whether the panel is open.
 */
#include "GenericImageList.h"
#include "ControlCaption.h"
#include "AppComponentAccess.h"
#include "ImageListModalContainer.h"
#include "SxCheckbox.h"
#include "SxColorComponent.h"
#include "SxDeleteChildrenComponent.h"
#include "SxScroller.h"
#include "WhiteTurquoiseBorderComponent.h"
#include "platform/SxResourcePack.h"
#include "foundation/UiImageTable.h"

namespace
{
    constexpr int panelWidth = 256;     // the effect controls column
    constexpr int extraWidth = 50;      // the panel is this much wider
    constexpr int panelTop = 33;

    // The image is handed to the parent as a plain child, which JUCE does not delete with the
    // parent; whoever tears the parent down has to delete it, as panelGoing does for the badges.
    juce::ImageComponent* addImage (juce::Component& parent, const juce::String& imageName,
                                    juce::RectanglePlacement placement, bool clickThrough)
    {
        auto* image = new juce::ImageComponent();
        image->setImage (UiImageTable::getImage (imageName), placement);

        if (clickThrough)
            image->setInterceptsMouseClicks (false, false);

        parent.addAndMakeVisible (image);
        return image;
    }

    // One image serves all three button states, which differ only in opacity. The transparent
    // overlays add no tint, and the threshold of 0 makes the whole button rectangle clickable,
    // including transparent pixels.
    void setImagesOf (juce::ImageButton& button, const juce::Image& image, bool resizeNow, bool keepProportions,
                      float normal, float over, float down)
    {
        button.setImages (resizeNow, true, keepProportions,
                          image, normal, juce::Colours::transparentBlack,
                          image, over, juce::Colours::transparentBlack,
                          image, down, juce::Colours::transparentBlack, 0.0f);
    }

    int effectPanelHeight()
    {
        auto* effect = sx::findEffectControlComponent();
        return effect != nullptr ? effect->getHeight() : panelWidth;
    }

    // The resting place just outside the right edge. With a main width of 1000 and a height of 600
    // the text gives x 1001, y 33, 306 wide and 600 high. The numbers are fixed when the text is
    // made, so it has to be built anew for each use.
    juce::String closedBounds()
    {
        auto* main = sx::getAppComponentAsComponent();
        const int mainWidth = main != nullptr ? main->getWidth() : 0;
        return juce::String (mainWidth) + " + 1, " + juce::String (panelTop) + ", left + " + juce::String (panelWidth)
             + " + " + juce::String (extraWidth) + ", top + " + juce::String (effectPanelHeight());
    }
}

GenericImageList::GenericImageList (bool, bool, const juce::String&, bool)
    : SxComponent ("ImageListMainComponent")
{
}

// Has to run while the panel's parts still exist, because it goes through the thumbnails. Clearing
// the pointers also tells buildPanel that it must build again.
void GenericImageList::panelGoing()
{
    // The badges on the thumbnails and the close button's label: a plain
    // button does not delete its children as the panel's own parts do.
    for (auto* thumbnail : thumbnails)
        thumbnail->deleteAllChildren();

    if (closeButton != nullptr)
        closeButton->deleteAllChildren();

    scroller = nullptr;
    inner = nullptr;
    selectionFrame = nullptr;
    autoCloseCheckbox = nullptr;
    closeButton = nullptr;
    thumbnails.clear();
}

GenericImageList::~GenericImageList()
{
    // A pending update would otherwise call handleAsyncUpdate on a destroyed object.
    cancelPendingUpdate();

    for (int id : { openTimer, closedTimer, reportTimer, endModalTimer })
        stopTimer (id);

    // Tasks are dropped without moving the panel to its destination, since it is deleted next.
    animator.cancelAllAnimations (false);

    if (auto* c = container.getComponent())
    {
        if (c->isCurrentlyModal (false))
            c->exitModalState (0);

        panelGoing();
        delete c;
    }
}

juce::Image GenericImageList::entryImage (const juce::String& categoryName, const juce::String& entryName)
{
    // The prefix and the category keep the key apart from other images in the cache, which the
    // whole application shares.
    const auto key = ("GenericImageList/" + categoryName + "/" + entryName).hashCode64();
    auto image = juce::ImageCache::getFromHashCode (key);

    if (image.isNull())
    {
        image = readResourceImage (categoryName, entryName);

        // Only a valid image is cached, so an entry that could not be read is tried again on the
        // next call.
        if (image.isValid())
            juce::ImageCache::addImageToCache (image, key);
    }

    return image;
}

// Changes only the names and the count. Thumbnails that are already built stay as they are until
// the panel is destroyed and built again, as setColumns does.
void GenericImageList::setImageCategory (const juce::String& categoryName)
{
    category = categoryName;
    entryNames = resourceEntryNames (categoryName, false);
    entryCount = entryNames.size();
}

// The column count decides the thumbnail size, so the whole panel is rebuilt; buildPanel raises a
// count below 1 to 1.
void GenericImageList::setColumns (int count)
{
    columns = count;
    destroyPanel();
    build();
}

void GenericImageList::build()
{
    buildPanel();
}

void GenericImageList::releasePanel()
{
    destroyPanel();
}

// Added from back to front: shadow, border, button. The first two let clicks through.
void GenericImageList::buildOpener()
{
    auto* shadow = addImage (*this, "shadow-image-list", juce::RectanglePlacement::stretchToFit, true);
    sx::setBounds (*shadow, "2, 2, left + parent.width - 2, top + parent.height - 2");

    auto* border = new WhiteTurquoiseBorderComponent ("TempImageComp");
    border->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (border);
    sx::setBounds (*border, "0, 0, left + parent.width, top + parent.height");

    // The name is also state: buttonClicked opens the panel on this name and closes it on any
    // other.
    openerButton = new juce::ImageButton ("ImageButtonClosed");
    addAndMakeVisible (openerButton);
    sx::setBounds (*openerButton, "2, 2, left + parent.width - 4, top + parent.height - 4");
    setImagesOf (*openerButton, UiImageTable::getImage ("drag-image-here_smaller"), false, false, 0.8f, 0.9f, 1.0f);
    openerButton->addListener (this);
}

// Builds the parts only when none exist, so a repeated call just detaches the panel and applies
// the selection again. The opener is made once and survives a rebuild of the panel.
void GenericImageList::buildPanel()
{
    if (scroller == nullptr && thumbnails.isEmpty())
    {
        // The list itself lets clicks through, while its children still receive them.
        setInterceptsMouseClicks (false, true);

        if (openerButton == nullptr)
            buildOpener();

        if (container != nullptr)
            container->deleteAllChildren();
        else
            container = new ImageListModalContainer (*this);

        // Laid out inside the effect controls column (or a stand-in of its
        // size), just right of it and 50 wider.
        std::unique_ptr<juce::Component> standIn;
        auto* host = sx::findEffectControlComponent();

        if (host == nullptr)
        {
            standIn = std::make_unique<juce::Component>();
            standIn->setSize (panelWidth, panelWidth);
            host = standIn.get();
        }

        host->addAndMakeVisible (*container);
        container->toFront (false);
        sx::setBounds (*container, "parent.width + 1, 0, left + parent.width + " + juce::String (extraWidth)
                                       + ", top+parent.height");

        auto addBand = [this] (juce::uint32 argb, const juce::String& bounds)
        {
            auto* band = new SxColorComponent();
            band->setComponentID ("titleBar");
            band->setColor (packed::make ((juce::uint8) (argb >> 24), (juce::uint8) (argb >> 16),
                                          (juce::uint8) (argb >> 8), (juce::uint8) argb));
            container->addAndMakeVisible (band);
            sx::setBounds (*band, bounds);
        };

        const auto extra = juce::String (extraWidth);
        addBand (0xff222222, "0, 29, left+parent.width + " + extra + ", top+parent.height");
        addBand (0xff414141, "0, parent.height - 70, left+parent.width + " + extra + ", top+parent.height");
        addBand (0xff414141, "0, 0, left+parent.width + " + extra + ", top+30");

        auto* topShadow = addImage (*container, "bar_top-shadow", juce::RectanglePlacement::stretchToFit, false);
        sx::setBounds (*topShadow, "0, 0, left + parent.width, top+8");

        // The container is 50 wider than the column, so the children subtract that to stay in the
        // visible part. In a column 256 wide the container is 306 and the scroller runs from 2 to
        // 256, which makes W 254.
        scroller = new SxScroller ("ImageListScroller");
        scroller->setComponentID ("scrollerComponent");
        scroller->setInterceptsMouseClicks (true, true);
        container->addAndMakeVisible (scroller);
        sx::setBounds (*scroller, "2, 35, left + parent.width - " + extra + " - 2, parent.height - 71");

        auto* titleLabel = new juce::Label ("presetEffectTitleLabel", title);
        titleLabel->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
        titleLabel->setFont (juce::Font (14.0f, juce::Font::plain));
        container->addAndMakeVisible (titleLabel);
        sx::setBounds (*titleLabel, "0, 3, left + parent.width-" + extra + "-5, top + 23");
        titleLabel->setJustificationType (juce::Justification::centred);

        const int W = scroller->getWidth();
        const int columnCount = juce::jmax (1, columns);
        columns = columnCount;
        // For W = 254 and 3 columns: 238 / 3 is 79, less 12 gives s = 67, and the gap is (254 -
        // 201) / 4 = 13. Thumbnails then start at 13, 93 and 173, and the last ends at 240.
        const int s = (W - 16) / columnCount - 12;
        thumbnailSize = s;
        gap = (W - columnCount * s) / (columnCount + 1);

        inner = new SxDeleteChildrenComponent ("insideComponent");
        // The height is provisional; it is set again below once the last row is known.
        inner->setBounds (0, 0, W, entryCount * s * 2);
        inner->setVisible (true);

        int x = gap, y = 5, lastRowY = y;

        for (int i = 0; i < entryCount; ++i)
        {
            auto* shadow = addImage (*inner, "shadow-preset", juce::RectanglePlacement::fillDestination, true);
            shadow->setBounds (x, y, s + 8, s + 8);

            // The name carries the index, which buttonClicked reads back as a number.
            auto* thumbnail = new juce::ImageButton (juce::String (i));
            thumbnail->setVisible (true);
            setImagesOf (*thumbnail, entryImage (category, entryNames[i]), true, true, 1.0f, 1.0f, 0.7f);
            thumbnail->setBufferedToImage (true);
            thumbnail->setBounds (x, y, s, s);
            thumbnail->addListener (this);
            inner->addAndMakeVisible (thumbnail);
            thumbnails.add (thumbnail);

            if (showsNumbers)
            {
                // With s = 67 the circle is 20 across and the label 24 wide; the extra width and
                // the horizontal squeeze leave room for longer numbers. Centring needs the size
                // and the parent, so it comes last.
                const int badge = (int) (0.3 * s);
                auto* circle = addImage (*thumbnail, "Thumbnail_Number-Circle", juce::RectanglePlacement::stretchToFit, true);
                circle->setSize (badge, badge);
                circle->setCentreRelative (0.5f, 0.5f);

                auto* number = new juce::Label ("numberLabel", juce::String (i + 1));
                styleCaption (*number, 9.0f, juce::Justification::centred);
                number->setSize ((int) (0.3 * s + 4), badge);
                number->setMinimumHorizontalScale (0.65f);
                thumbnail->addAndMakeVisible (number);
                number->setCentreRelative (0.5f, 0.5f);
            }

            // A single frame serves all thumbnails, 3 pixels larger on each side. It is made with
            // the first one, so an empty category has none.
            if (i == 0)
            {
                selectionFrame = addImage (*inner, "ImageListBorder", juce::RectanglePlacement::stretchToFit, true);
                selectionFrame->setBounds (x - 3, y - 3, s + 6, s + 6);
                selectionFrame->setVisible (showsSelectionFrame);
            }

            // Kept apart from y, which already points to the next row after a full one. Six images
            // in 3 columns with s = 67 lie at y 5 and 85; y ends at 165, while the last row is 85.
            lastRowY = y;
            x += gap + s;

            // Wraps when another thumbnail would not fit: after the third column x is 253, and 253
            // + 67 exceeds 254.
            if (x + s > inner->getWidth())
            {
                x = gap;
                y += gap + s;
            }
        }

        auto* close = new juce::ImageButton ("ImageListCancel");
        close->setImages (true, true, true,
                          UiImageTable::getImage ("butn_iphone-dialog"), 1.0f, juce::Colours::transparentBlack,
                          UiImageTable::getImage ("butn_iphone-dialog"), 1.0f, juce::Colours::transparentBlack,
                          UiImageTable::getImage ("butn_iphone-dialog-down"), 1.0f, juce::Colours::transparentBlack);
        container->addAndMakeVisible (close);
        // The 25 is half of the extra width: 153 - 46 - 25 puts the left edge at 82 in a container
        // of 306, so the button is centred at 128, the middle of the 256 that show.
        sx::setBounds (*close, "(parent.width / 2) - (width / 2) - 25, parent.height - 31 - 30 + 1, left + 92, top + 31");
        close->addListener (this);
        closeButton = close;

        auto* closeLabel = new juce::Label ("cancelImageListLabel", "Close");
        styleCaption (*closeLabel, 12.0f, juce::Justification::centred);
        closeLabel->setSize (190, 23);
        close->addAndMakeVisible (closeLabel);
        closeLabel->setCentreRelative (0.5f, 0.5f);

        autoCloseCheckbox = new SxCheckbox ("shouldCloseImageListCheckbox", "Check to Auto-Close", this);
        container->addAndMakeVisible (autoCloseCheckbox);
        autoCloseCheckbox->setName ("shouldCloseImageListCheckbox");
        sx::setBounds (*autoCloseCheckbox, "(parent.width / 2) - (width / 2) + 4, parent.height - 31 + 7, left + 160, top + 14");
        autoCloseCheckbox->getLabel().setColour (juce::Label::textColourId, juce::Colour (0xff9a9b9d));
        autoCloseCheckbox->setChecked (sx::readUserSetting ("shouldCloseImageList", true));

        // One gap stays free below the last row; an empty list gets height 0.
        inner->setSize (W, entryCount > 0 ? lastRowY + s + gap : 0);

        scroller->setScrollBarsShown (true, false);
        scroller->horizontal = false;
        scroller->setScrollBarThickness (10);
        scroller->setViewedComponent (inner, true);
        savedViewPosition = scroller->getViewPosition();
        // The scroller also hears mouse events from the thumbnails, which would otherwise keep
        // them to themselves.
        inner->addMouseListener (scroller, true);

        // Laid out: the panel keeps its size and waits detached.
        container->setPositioner (nullptr);
    }

    if (auto* parent = container != nullptr ? container->getParentComponent() : nullptr)
        parent->removeChildComponent (container.getComponent());

    // New thumbnails know nothing of the earlier selection, so the frame, the opener image and the
    // scroll position are set again.
    selectImageIndex (selectedIndex);
}

void GenericImageList::moveSelectionFrameTo (juce::Component& thumbnail)
{
    if (selectionFrame == nullptr)
        return;

    // The same 3 pixel margin as when the frame was made. It is brought to the front because later
    // thumbnails were added above it.
    selectionFrame->setTopLeftPosition (thumbnail.getX() - 3, thumbnail.getY() - 3);
    selectionFrame->toFront (false);
}

void GenericImageList::showOnOpener (int index)
{
    if (openerButton == nullptr || ! juce::isPositiveAndBelow (index, entryCount))
        return;

    setImagesOf (*openerButton, entryImage (category, entryNames[index]), false, false, 0.8f, 0.9f, 1.0f);
}

// Clamps the index, so one that is too large selects the last image. With no entries it becomes 0,
// the thumbnail lookup gives null, and neither the frame nor the opener changes.
void GenericImageList::selectImageIndex (int index)
{
    selectedIndex = juce::jlimit (0, juce::jmax (0, entryCount - 1), index);

    auto* thumbnail = thumbnails[selectedIndex];

    if (thumbnail != nullptr)
        moveSelectionFrameTo (*thumbnail);

    showOnOpener (selectedIndex);

    if (thumbnail != nullptr)
    {
        const int s = thumbnailSize;
        int v = thumbnail->getY();

        // Leaves one and a half thumbnails of room above a lower row. With s = 67 a row at 165
        // gives 65, while the first row at 5 becomes 0. The value is only stored; openPanel hands
        // it to the scroller.
        if (v > s + s / 2)
            v -= s + s / 2;

        if (v <= 9)
            v = 0;

        savedViewPosition = { 0, v };
    }
}

// Compares without regard to case. If several entries match, the last wins; if none does, the
// first image is selected.
void GenericImageList::selectImageByName (const juce::String& text)
{
    const auto wanted = resourceEntryShortName (text);
    int found = 0;

    for (int i = 0; i < entryNames.size(); ++i)
        if (entryNames[i].equalsIgnoreCase (wanted))
            found = i;

    selectImageIndex (found);
}

bool GenericImageList::isSliding() const
{
    return container != nullptr && animator.isAnimating (container.getComponent());
}

// Goes through buttonClicked, so a call behaves like a click on the opener.
void GenericImageList::toggleOpen()
{
    if (openerButton != nullptr)
        buttonClicked (openerButton);
}

// Does nothing without a main component or a panel, or while a slide is running, so that a slide
// never starts from a half-way position.
void GenericImageList::openPanel()
{
    auto* main = sx::getAppComponentAsComponent();

    if (main == nullptr || container == nullptr || isSliding())
        return;

    main->addAndMakeVisible (*container);
    sx::setBounds (*container, closedBounds());

    container->addKeyListener (this);
    container->setWantsKeyboardFocus (true);
    container->grabKeyboardFocus();
    container->setPositioner (nullptr);

    const auto start = container->getBounds();
    // Ends with 256 pixels showing. For a main width of 1000 it goes from x 1001 to 1001 + 50 - 1
    // - 306 = 744. Curve 10 overshoots by about 26 pixels to the left; the extra 50 of width keep
    // the right edge beyond the window meanwhile.
    animator.animateComponent (container.getComponent(), start.withX (start.getX() + extraWidth - 1 - start.getWidth()),
                               1.0f, 300, false, 10, 0.5, 0.5);

    if (scroller != nullptr)
        scroller->setViewPosition (savedViewPosition);

    // The timer matches the length of the slide. A closedTimer left from an earlier closing is
    // stopped, because it would detach the panel again.
    startTimer (openTimer, 300);
    stopTimer (closedTimer);

    openerButton->setName ("ImageButtonOpened");
    sx::enterModalPanel (container.getComponent(), false);

    // Read again at each opening, so the box shows the stored setting as it is now.
    if (autoCloseCheckbox != nullptr)
        autoCloseCheckbox->setChecked (sx::readUserSetting ("shouldCloseImageList", true));

    open = true;
}

void GenericImageList::closePanel()
{
    if (container == nullptr || isSliding())
        return;

    container->setPositioner (nullptr);

    const auto start = container->getBounds();
    // The way back, 257 to the right: 744 becomes 1001, just outside the window. Curve 9 first
    // draws back to the left, which the extra width covers too.
    animator.animateComponent (container.getComponent(), start.withX (start.getX() + panelWidth + 1),
                               1.0f, 300, false, 9, 0.5, 0.5);

    // Detaching the panel and ending its modal state wait until the slide has had its 300 ms.
    startTimer (closedTimer, 300);
    startTimer (endModalTimer, 300);
    stopTimer (openTimer);

    if (openerButton != nullptr)
        openerButton->setName ("ImageButtonClosed");

    open = false;
}

void GenericImageList::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    const auto name = button->getName();

    if (button == openerButton)
    {
        if (name == "ImageButtonClosed")
            openPanel();
        else
            closePanel();

        return;
    }

    if (button == closeButton)
    {
        closePanel();
        return;
    }

    // Anything that is not one of the thumbnails is ignored, because its name need not be an
    // index.
    if (! thumbnails.contains (dynamic_cast<juce::ImageButton*> (button)))
        return;

    // Keeps the user's scroll position for the next opening; selectImageIndex would replace it
    // with a computed one, so it is not used here.
    if (scroller != nullptr)
        savedViewPosition = scroller->getViewPosition();

    selectedIndex = juce::jlimit (0, juce::jmax (0, entryCount - 1), name.getIntValue());
    moveSelectionFrameTo (*button);
    showOnOpener (selectedIndex);

    if (sx::readUserSetting ("shouldCloseImageList", true))
    {
        closePanel();
        // Later than the 300 ms of the closing timers, so that the choice is normally reported
        // after the panel has gone and is no longer modal.
        startTimer (reportTimer, 350);
        open = false;
    }
    else
    {
        // The panel stays open, and the choice is reported from the message loop rather than
        // inside the click.
        triggerAsyncUpdate();
    }
}

void GenericImageList::timerCallback (int timerId)
{
    // Each timer would repeat until stopped, so it is stopped first and acts once per start.
    stopTimer (timerId);
    auto* main = sx::getAppComponentAsComponent();

    switch (timerId)
    {
        case openTimer:
            if (container != nullptr)
            {
                // The expression can follow the column's height only when both share the main
                // component as parent; otherwise the present height goes in as a number.
                const bool besideColumn = sx::findEffectControlComponent() != nullptr
                                          && sx::findEffectControlComponent()->getParentComponent() == main;
                // From here on an expression holds the panel 256 pixels from the right edge, so it
                // follows a resized window. This is the position where the slide ended.
                sx::setBounds (*container, "parent.width - " + juce::String (panelWidth) + ", " + juce::String (panelTop)
                                              + ", left + " + juce::String (panelWidth) + " + " + juce::String (extraWidth)
                                              + (besideColumn ? ", top + effectControlComponent.height"
                                                              : ", top + " + juce::String (effectPanelHeight())));
            }
            break;

        case closedTimer:
            if (container != nullptr)
            {
                sx::setBounds (*container, closedBounds());

                container->setPositioner (nullptr);

                // Removing the panel does not delete it; the next opening attaches the same one.
                if (auto* parent = container->getParentComponent())
                    parent->removeChildComponent (container.getComponent());
            }
            break;

        case reportTimer:
            triggerAsyncUpdate();
            break;

        case endModalTimer:
            if (container != nullptr)
                sx::exitModalPanel (container.getComponent());
            break;

        default:
            break;
    }
}

// Triggers that arrive before this runs are merged into one call, which reports the index selected
// by then.
void GenericImageList::handleAsyncUpdate()
{
    if (callback != nullptr)
        callback->imageChosen (this, selectedIndex);
}

// Reports the same choice as handleAsyncUpdate, but directly within the change message.
void GenericImageList::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (callback != nullptr)
        callback->imageChosen (this, selectedIndex);
}

// Escape takes the same path as a click on the close button and counts as handled even without
// one; other keys are passed on.
bool GenericImageList::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        if (closeButton != nullptr)
            buttonClicked (closeButton);

        return true;
    }

    return false;
}

void GenericImageList::controlChanged (juce::Component* sender)
{
    if (sender == nullptr || sender != autoCloseCheckbox)
        return;

    // Stored at once; buttonClicked reads this setting to decide whether a choice closes the
    // panel.
    sx::writeUserSetting ("shouldCloseImageList", autoCloseCheckbox->isChecked());
}

// Takes the panel off the desktop and out of its modal state before anything is deleted, then
// drops running slides and the pointers to its parts. The opener and the selected index remain, so
// a later build can restore the selection.
void GenericImageList::destroyPanel()
{
    if (auto* c = container.getComponent())
    {
        if (c->isOnDesktop())
            c->removeFromDesktop();

        if (c->isCurrentlyModal (false))
            sx::exitModalPanel (c);

        animator.cancelAllAnimations (false);
        panelGoing();
        // JUCE does not delete children with their parent, so they are deleted before the
        // container.
        c->deleteAllChildren();
        delete c;
    }

    // The panel's parts were let go with it, in panelGoing.
    container = nullptr;
}
