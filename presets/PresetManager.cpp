/*
 * Runs the style browser strip: a scrolling row of category tiles above the preset thumbnails,
 * header buttons, and in some layouts a second row of style names. buildStrip makes the children,
 * and later calls of buildPanel just refill the thumbnail list from the selected tile's folder.
 * Clicks on tiles and thumbnails are passed to the callback, tile clicks after a delay if the row
 * first has to scroll. Hiding and showing slide the strip with the animator; a timer of the same
 * length then fixes its final position and stores the state.
 */
#include "PresetManager.h"
#include "EffectCategory.h"
#include "PresetFile.h"
#include "PresetFolders.h"
#include "PresetImageList.h"
#include "PresetSegmentController.h"
#include "foundation/UiImageTable.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/AppComponentAccess.h"
#include "ui/SxColorComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxRoundRectangleButton.h"
#include "ui/SxScroller.h"

namespace
{
    // The index each tile timer delivers, one value per timer for the whole process.
    int pendingTileIndex = 0;
    // A second click within the 400 ms wait overwrites the index and restarts the timer, so the
    // last tile chosen is the one reported. The tile index above works the same way.
    int pendingStyleIndex = 0;

    const char* const openedKey = "PresetManagerOpened";
    // Kept as text because it is joined into the bounds expressions below.
    const juce::String rowHeight (28);

    juce::ImageButton* makeImageButton (const juce::String& name, const juce::String& normal, const juce::String& over, const juce::String& down,
                                        const juce::String& tooltip, juce::Button::Listener* listener)
    {
        auto* button = new juce::ImageButton (name);
        // The leading false keeps the button from taking the image's size, so callers set the
        // bounds themselves. The closing 0.0f makes the whole rectangle clickable, transparent
        // pixels included.
        button->setImages (false, true, true,
                           UiImageTable::getImage (normal), 1.0f, {},
                           UiImageTable::getImage (over), 1.0f, {},
                           UiImageTable::getImage (down), 1.0f, {}, 0.0f);
        button->setTooltip (tooltip);
        button->addListener (listener);
        return button;
    }

    const EffectCategory* currentCategory()
    {
        auto* app = getAppComponent();
        return app != nullptr ? app->getCurrentCategory() : nullptr;
    }

    bool appSupportsLayers()
    {
        auto* app = getAppComponent();
        return app != nullptr && app->supportsLayers();
    }
}

PresetManager::PresetManager() = default;

PresetManager::~PresetManager()
{
    // A slide or a delayed tile click may still be pending, and its timer would call back into the
    // strip.
    for (int id : { hideTimerId, showTimerId, tileTimerId, styleTimerId })
        stopTimer (id);

    // The false leaves components where they are instead of moving them to the end of their
    // animation.
    animator.cancelAllAnimations (false);

    // The children go after this listener has.
    for (auto* frame : { (juce::Component*) scrollerParent, (juce::Component*) styleRowParent })
        if (frame != nullptr)
            frame->removeComponentListener (this);

    // The show button belongs to the main component.
    if (showButton != nullptr)
        showButton->removeListener (this);
}

bool PresetManager::hasCategoryHeader() const
{
    auto* app = getAppComponent();
    // Two names are the least that make a choice worth a header. With no app component the count
    // alone decides. The answer depends on the callback, so the callback has to be set before the
    // strip is built, or the layout without a header is made.
    return callback != nullptr && callback->getCategoryNames().size() >= 2 && (app == nullptr || ! app->isHostMode (2));
}

juce::Component* PresetManager::findStripChild (const juce::String& name) const
{
    // The show button is a child of the main component, so a search through the strip's own
    // children would miss it. Before the strip is built the pointers are null and the result is
    // null.
    for (auto* button : { (juce::Component*) hideButton, (juce::Component*) saveButton, (juce::Component*) deleteModeButton,
                          (juce::Component*) randomizeButton, (juce::Component*) leftArrow, (juce::Component*) rightArrow,
                          (juce::Component*) showButton, (juce::Component*) styleMenuButton })
        if (button != nullptr && button->getName() == name)
            return button;

    return nullptr;
}

//==============================================================================
PresetImageList* PresetManager::createImageList()
{
    return new PresetImageList ("presetImageList", false);
}

juce::StringArray PresetManager::getPresetCategoryNames()
{
    juce::StringArray names;

    // The names keep the order of the prototypes, because a tile's index is used later as an index
    // into the same array. Skipping or sorting entries here would open the wrong folder.
    if (auto* category = currentCategory())
        for (auto* prototype : category->prototypes)
            names.add (prototype->getDisplayName());

    return names;
}

void PresetManager::addTilesFor (PresetSegmentController& row, const juce::StringArray& names) const
{
    const bool header = hasCategoryHeader();
    const auto tile = UiImageTable::getImage (header ? "butn-style-bar-l_mac_multi" : "butn-style-bar-l_mac");
    const auto pressed = UiImageTable::getImage (header ? "butn-style-bar-l-active_mac_multi" : "butn-style-bar-l-active_mac");
    const auto last = UiImageTable::getImage (header ? "butn-style-bar_mac_multi" : "butn-style-bar_mac");
    const auto pressedLast = UiImageTable::getImage (header ? "butn-style-bar-active_mac_multi" : "butn-style-bar-active_mac");

    for (int i = 0; i < names.size(); ++i)
    {
        // The last tile has its own pair of images. With three names, tiles 0 and 1 get the "-l"
        // images and tile 2 the closing ones; a single name gets the closing ones at once.
        const bool isLast = i == names.size() - 1;
        row.addTile (isLast ? last : tile, isLast ? last : tile, isLast ? pressedLast : pressed, names[i]);
    }
}

void PresetManager::placeTileScroller()
{
    if (tileContent == nullptr || tileScroller == nullptr || scrollerParent == nullptr)
        return;

    // The scroller may not have been laid out yet; a height of 0 would then be written into its
    // bounds for good, so the row's fixed height stands in.
    const juce::String height (tileScroller->getHeight() > 0 ? tileScroller->getHeight() : tileRowHeight);

    // A row that fits is centred at its own width and needs no arrows: 400 px of tiles in a 600 px
    // parent start at 100. In the other case the arrows are left to visibleAreaChanged, which
    // knows the scroll position.
    if (tileContent->getWidth() < scrollerParent->getWidth())
    {
        sx::setBounds (*tileScroller, "(parent.width / 2) - (width / 2), 0, left + " + juce::String (tileContent->getWidth())
                                          + ", top + " + height);
        if (leftArrow != nullptr)  leftArrow->setVisible (false);
        if (rightArrow != nullptr) rightArrow->setVisible (false);
    }
    else
    {
        // Whole tiles only: a label cut by the arrow reads as a broken tile.
        const int shown = wholeTilesWidth (scrollerParent->getWidth(), tileRow != nullptr ? tileRow->getTileWidth() : 0);
        sx::setBounds (*tileScroller, "(parent.width / 2) - (width / 2), 0, left + " + juce::String (shown) + ", top + " + height);
    }
}

void PresetManager::createTileRow (const juce::StringArray& names)
{
    // Deleting the old row also takes it out of the content component. Its tiles go with it, so no
    // pointer to one of them may be kept across this call.
    delete tileRow;
    tileRow = new PresetSegmentController (true);
    tileRow->setName ("presetSegmentController");
    // The generated tiles are dark: the labels of the others must stay readable on them.
    tileRow->otherTextColour = juce::Colour (0xffa8a8a8);
    tileContent->addAndMakeVisible (tileRow);
    sx::setBounds (*tileRow, "0, 0, left + parent.width, top + parent.height");
    tileRow->listener = this;
    addTilesFor (*tileRow, names);
    tileRow->buildTiles();
    tileRow->setAlwaysOnTop (true);
    // The row's bounds follow the content's, so this line sizes both. The tile width is read after
    // buildTiles, and five tiles of 90 px give a content 450 px wide, the width placeTileScroller
    // compares with its parent. No names give a width of 0.
    tileContent->setBounds (0, 0, tileRow->getTileWidth() * names.size(), tileRowHeight);
    tileContent->setVisible (true);
}

void PresetManager::buildCategoryController()
{
    // The content component is made by buildStrip, so before that there is nothing to refill.
    if (tileContent == nullptr)
        return;

    createTileRow (getPresetCategoryNames());
    placeTileScroller();
    // The row is new and knows nothing of an earlier setEnabled call, so the stored state is
    // applied again. buildPanel then finds a row and a list and refreshes the thumbnails without
    // building a second strip.
    sx::setEnabled (*tileRow, enabled);
    buildPanel();
}

void PresetManager::buildStrip (const juce::StringArray& tileNames, bool categoryStrip, const juce::String& firstFolderName)
{
    built = true;
    const bool header = hasCategoryHeader();

    background = new SxColorComponent();
    background->setColor (0x4d4d4dff);
    addAndMakeVisible (background);
    sx::setBounds (*background, "0, 0, left + parent.width, top + parent.height");

    if (header)
    {
        auto* band = new SxColorComponent();
        band->setColor (0x414141ff);
        background->addAndMakeVisible (band);
        sx::setBounds (*band, "0, 0, left + parent.width, top + 30");
    }

    insidePanel = new SxComponent();
    insidePanel->setComponentID ("mainInsideComponent");
    addAndMakeVisible (insidePanel);
    // With a header the panel starts 30 px down, leaving room for the band above it.
    sx::setBounds (*insidePanel, header ? "0, 30, left + parent.width, top + parent.height"
                                        : "0, 0, left + parent.width, top + parent.height");

    scrollerParent = new SxComponent();
    // The bounds of both arrows refer to this ID, so it has to change together with their
    // expressions.
    scrollerParent->setComponentID ("scrollerParent");
    insidePanel->addAndMakeVisible (scrollerParent);
    scrollerParent->addComponentListener (this);
    // The plain case leaves 30 px on either side for the arrows. Without a header the row shares
    // its line with the hide button and the header buttons: in a strip 600 px wide it runs from 60
    // to 390, the right arrow ends at 420, and the leftmost header button starts at 450. A header
    // without the category strip gives it the full width.
    sx::setBounds (*scrollerParent, "30, 0, left + parent.width-60, top + " + rowHeight);

    if (! header)
        sx::setBounds (*scrollerParent, "60, 0, left + parent.width-60-210, top + " + rowHeight);
    else if (! categoryStrip)
        sx::setBounds (*scrollerParent, "0, 0, left + parent.width, top + " + rowHeight);

    tileScroller = new SxScroller ("PresetScroller");
    tileScroller->setComponentID ("PresetScrollerComponent");
    tileScroller->setInterceptsMouseClicks (true, true);
    tileScroller->setScrollBarsShown (false, true);
    tileScroller->callback = this;
    scrollerParent->addAndMakeVisible (tileScroller);
    sx::setBounds (*tileScroller, "0, 0, left + parent.width, top + " + rowHeight);

    tileContent = new juce::Component();
    // The width is provisional: createTileRow sets the real one as soon as the tiles exist.
    tileContent->setBounds (0, 0, 32, tileRowHeight);
    tileContent->setVisible (true);

    auto* stretch = new juce::ImageComponent();
    stretch->setImage (UiImageTable::getImage (header ? "butn-style-bar-stretch_mac_multiApps" : "butn-style-bar-stretch_mac"),
                       juce::RectanglePlacement::stretchToFit);
    stretch->setInterceptsMouseClicks (false, false);
    insidePanel->addAndMakeVisible (stretch);
    sx::setBounds (*stretch, "0, 0, left + parent.width, top + " + rowHeight);

    leftArrow = makeImageButton ("leftArrowButton", "tool_arrowL", categoryStrip ? "tool_arrowL-hover" : "tool_arrowL",
                                 "tool_arrowL-down", {}, this);
    // The view starts at the left end, so this arrow starts hidden and the right one visible.
    // placeTileScroller and visibleAreaChanged correct both later.
    insidePanel->addChildComponent (leftArrow);
    sx::setBounds (*leftArrow, "scrollerParent.left - 30, 0, left + 30, top + " + rowHeight);

    rightArrow = makeImageButton ("rightArrowButton", "tool_arrowR", categoryStrip ? "tool_arrowR-hover" : "tool_arrowR",
                                  "tool_arrowR-down", {}, this);
    insidePanel->addAndMakeVisible (rightArrow);
    sx::setBounds (*rightArrow, "scrollerParent.right, 0, left + 30, top + " + rowHeight);

    imageList = createImageList();
    insidePanel->addAndMakeVisible (imageList);
    imageList->callback = this;
    sx::setBounds (*imageList, "0, " + rowHeight + ", left + parent.width, top + 113");
    imageList->setOpaque (true);

    if (firstFolderName.isNotEmpty())
        imageList->folderName = firstFolderName;

    // The folder name has to be set before this call, since the thumbnails are made for the folder
    // named at that moment.
    imageList->rebuildThumbnails();

    createTileRow (tileNames);
    // The true hands the content over to the scroller, which deletes it; the strip keeps a plain
    // pointer and must not delete it as well.
    tileScroller->setViewedComponent (tileContent, true);
    placeTileScroller();
    tileScroller->setAlwaysOnTop (true);
    // The stretched background image was added after this component and covers the same row, so
    // without this it would be drawn over the tiles.
    scrollerParent->setAlwaysOnTop (true);
    // The horizontal bar was switched on above; a thickness of 0 keeps it from taking room in the
    // 28 px row.
    tileScroller->setScrollBarThickness (0);
    // The tiles cover the scroller and receive the mouse events themselves. Listening to the
    // content and its nested children lets the scroller see them too.
    tileContent->addMouseListener (tileScroller, true);

    if (! categoryStrip && appSupportsLayers())
    {
        auto* label = new SxLabel ({}, {});
        label->setText ("PRESETS", juce::dontSendNotification);
        label->setFont (juce::Font (15.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (67, 67, 67));
        label->setJustificationType (juce::Justification::centred);
        insidePanel->addAndMakeVisible (label);
        sx::setBounds (*label, "parent.width / 2 - 40, 0, left + 80, 30");
        // With layers the fixed label takes the place of the category tiles. The row is hidden,
        // not left out, so code that uses tileRow still finds it.
        scrollerParent->setVisible (false);
    }

    const char* downImage = header ? "ui_arrow-down" : "ui_arrow_down_grey";
    hideButton = makeImageButton ("presetArrowDownButton", downImage, downImage, downImage, "Click to hide the Style Browser.", this);
    hideButton->setSize (hideButton->getNormalImage().getWidth(), hideButton->getNormalImage().getHeight());
    addAndMakeVisible (hideButton);
    sx::setBounds (*hideButton, header ? "0, 0, left + 41, top + 30" : "0, -1, left + 41, top + 30");

    if (header && ! categoryStrip && callback != nullptr)
    {
        const auto styleNames = callback->getCategoryNames();
        styleRowParent = new SxColorComponent();
        styleRowParent->setName ("appSelectionScrollerParent");
        styleRowParent->setColor (0x4d4d4dff);
        background->addAndMakeVisible (styleRowParent);
        styleRowParent->addComponentListener (this);
        sx::setBounds (*styleRowParent, "60, 0, left + parent.width-60-200, top + 30");

        styleScroller = new SxScroller ("appSelectionScroller");
        styleScroller->setComponentID ("appSelectionScroller");
        styleScroller->callback = this;
        styleRowParent->addAndMakeVisible (styleScroller);
        sx::setBounds (*styleScroller, "0, 0, left + parent.width, top + 30");

        styleRow = new PresetSegmentController (true);
        styleRow->setName ("appSelectionSegmentController");
        // 89 px are reserved for a tile, so four styles make a row 356 px wide. placeStyleScroller
        // compares this width with the parent's to choose between centring and scrolling.
        styleRow->setBounds (0, 0, 89 * (int) styleNames.size(), 30);
        styleRow->selectedTextColour = juce::Colour (72, 72, 72);
        styleRow->otherTextColour = juce::Colours::white;
        styleRow->listener = this;

        for (size_t i = 0; i < styleNames.size(); ++i)
        {
            const bool isLast = i + 1 == styleNames.size();
            const auto normal = UiImageTable::getImage (isLast ? "tab-app-name-r" : "tab-app-name-l");
            styleRow->addTile (normal, normal, UiImageTable::getImage (isLast ? "tab-app-name-r-active" : "tab-app-name-l-active"),
                               styleNames[i]);
        }

        styleRow->buildTiles();
        styleRow->setAlwaysOnTop (true);
        styleScroller->setViewedComponent (styleRow, true);
        styleScroller->setAlwaysOnTop (true);
        styleRowParent->setAlwaysOnTop (true);
        styleScroller->setScrollBarThickness (0);
        styleRow->addMouseListener (styleScroller, true);
    }

    if (auto* main = sx::getAppComponentAsComponent())
    {
        auto* button = makeImageButton ("upArrowButton", "ui_arrow-up", "ui_arrow-up", "ui_arrow-up", "Click to show the Style Browser.", this);
        // This button is a child of the main component because it has to stay in view while the
        // strip lies below the window's edge. It can therefore outlive the strip or go before it,
        // which is why the destructor removes the listener and the pointer is tested before use.
        showButton = button;
        showButton->setSize (showButton->getNormalImage().getWidth(), showButton->getNormalImage().getHeight());
        main->addAndMakeVisible (button);
        sx::setBounds (*button, "0, parent.height - 33, left + 41, top + 30");
        button->setAlpha (1.0f);
    }

    // The header buttons: with a category header their pressed image shows at rest.
    const auto addHeaderButton = [this, header] (const char* name, const juce::String& image, const char* tooltip, const char* bounds)
    {
        const auto down = image + "-down";
        auto* button = makeImageButton (name, header ? down : image, header ? down : image, header ? image : down, tooltip, this);
        addAndMakeVisible (button);
        sx::setBounds (*button, bounds);
        return button;
    };

    // The header buttons are 44 px high and start at -8, which puts their centre at 14, the middle
    // of the 28 px tile row.
    saveButton = addHeaderButton ("addPresetButton", "tool_save-preset",
                                  "Save Preset. This saves the current settings to a file located in the 'Style Browser' and "
                                  "allows you to apply the settings to future projects.",
                                  "parent.width - 103, -8, left + 44, top + 44");
    deleteModeButton = addHeaderButton ("removePresetButton", "tool_delete-preset",
                                        "Blue delete icons will appear on the preset thumbnails in the 'Style Browser'- use them to "
                                        "delete. If you delete a default preset (one that came with the app), go to the File menu in "
                                        "Preferences and choose 'Rebuild Default Presets'.",
                                        "parent.width - 55, -8, left + 44, top + 44");
    randomizeButton = addHeaderButton ("randomizeEffectButton", "tool_random-style",
                                       "Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.",
                                       "parent.width - 150, -8, left + 44, top + 44");

    auto* category = currentCategory();
    // Hidden rather than not created, so findStripChild and setEnabled can treat it like the other
    // buttons. With no current category, or with one that has several prototypes, it stays visible
    // unless one of the first two conditions holds.
    if (categoryStrip || appSupportsLayers() || (category != nullptr && category->prototypes.size() == 1))
        randomizeButton->setVisible (false);

    if (header && categoryStrip)
    {
        auto* menuButton = new SxRoundRectangleButton ("changeAppButton", "Change App", "Choose which application you would like to use.",
                                                       0, 0xd4c34fff, 0x818181ff, 0x313131ff, 0x3b3b3bff);
        menuButton->addListener (this);
        addAndMakeVisible (menuButton);
        sx::setBounds (*menuButton, "50, 3, left + 120, top + 22");
        // The menu button starts disabled and becomes usable with the first setEnabled (true) on
        // the strip.
        menuButton->setEnabled (false);
        styleMenuButton = menuButton;
    }
}

void PresetManager::buildPanel()
{
    if (imageList != nullptr && tileRow != nullptr)
    {
        // A tile's name is its index written as text, so a tile named "2" selects prototype 2.
        // With no tile selected the index is -1, the range check fails, and the list keeps the
        // folder it had.
        const int index = tileRow->getSelectedTile() != nullptr ? tileRow->getSelectedTile()->getName().getIntValue() : -1;
        auto* category = currentCategory();

        if (category != nullptr && index >= 0 && index < category->prototypes.size())
            imageList->folderName = category->prototypes[index]->getPresetFolderName();

        imageList->rebuildThumbnails();
        return;
    }

    buildStrip (getPresetCategoryNames(), false);
}

//==============================================================================
void PresetManager::selectPresetCategory (int index)
{
    // Makes the call usable before the strip exists: the first use builds it, so the row can be
    // used below.
    if (imageList == nullptr || tileRow == nullptr)
        buildPanel();

    tileRow->selectTile (index);

    // The index is checked against the prototypes because the current category can be missing or
    // shorter than expected. The thumbnails are then rebuilt for the folder already set.
    if (auto* category = currentCategory(); category != nullptr && juce::isPositiveAndBelow (index, category->prototypes.size()))
        imageList->folderName = category->prototypes[index]->getPresetFolderName();

    imageList->rebuildThumbnails();
}

void PresetManager::selectPresetCategoryByName (const juce::String& name)
{
    if (imageList == nullptr || tileRow == nullptr)
        buildPanel();

    const auto names = tileRow->getTileNames();

    // The loop doesn't stop at a match, so of two names that differ just in case the last one ends
    // up selected. A name that matches nothing leaves the selection alone.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].equalsIgnoreCase (name))
            selectPresetCategory (i);
}

void PresetManager::selectStyleCategory (int index)
{
    // The style row exists in the layout with a header that isn't a category strip; elsewhere the
    // call does nothing.
    if (styleRow == nullptr)
        return;

    styleRow->selectTile (index);
    // The tiles come from the app's current category, not from the index given here. The app has
    // to have switched category before this call, or the old category's tiles are built again.
    buildCategoryController();

    if (styleScroller != nullptr)
        if (auto* tile = styleRow->getTile (index))
            centreScrollerOn (*styleScroller, *tile);
}

void PresetManager::centreScrollerOn (SxScroller& scroller, juce::Button& tile)
{
    // Puts the middle of the tile at the middle of the view: a tile at 400, 100 px wide, in a 300
    // px view gives 450 - 150 = 300. Near the left end the result is negative.
    const int x = (int) ((float) tile.getX() + 0.5f * (float) tile.getWidth() - 0.5f * (float) scroller.getViewWidth());
    scroller.animateScrollTo ({ x, scroller.getViewPositionY() }, false, true);
}

bool PresetManager::revealInScroller (SxScroller& scroller, juce::Button& tile)
{
    const int x = revealPosition (scroller.getViewPositionX(), scroller.getViewWidth(), tile.getX(), tile.getWidth());
    // categoryTileChosen takes this result to mean that the view is moving, and delays its report
    // accordingly.
    return scroller.animateScrollTo ({ x, scroller.getViewPositionY() }, false, true);
}

int PresetManager::revealPosition (int viewX, int viewWidth, int tileX, int tileWidth)
{
    // Gives the smallest scroll that shows the whole tile. With a view from 100 to 400, a 100 px
    // tile at 50 gives 50, one at 350 gives 350 + 100 - 300 = 150, and one at 200 leaves the view
    // at 100. A tile as wide as the view or wider is aligned at its left edge, so its beginning
    // can be read.
    if (tileX < viewX || tileWidth >= viewWidth)
        return tileX;

    if (tileX + tileWidth > viewX + viewWidth)
        return tileX + tileWidth - viewWidth;

    return viewX;
}

int PresetManager::wholeTilesWidth (int space, int tileWidth)
{
    // Integer division rounds down to whole tiles: 500 px with tiles of 90 px gives 5 * 90 = 450.
    // A width of 0 would divide by zero and a space narrower than one tile would give 0, so both
    // return the space unchanged.
    return tileWidth > 0 && space >= tileWidth ? space / tileWidth * tileWidth : space;
}

void PresetManager::setRenderedPreview (const juce::File& presetFile, const SxImageRgbaBytes* picture)
{
    if (imageList != nullptr)
        imageList->setRenderedPreview (juce::File (presetFile), picture);
}

void PresetManager::setTitleText (const juce::String&)
{
    // The header is a plain band: the style category's name shows nowhere.
}

void PresetManager::leaveDeleteMode()
{
    if (imageList != nullptr)
        imageList->leaveDeleteMode();
}

juce::String PresetManager::getEffectPresetFolder()
{
    auto folder = PresetFolders::getEffectPresetsFolder();

    // Without layers the presets lie in a folder named by the first effect layer. If the app, its
    // layer manager or that layer is missing, the result falls back to the common folder. Both
    // results end in "/", so a file name can be appended directly.
    if (! appSupportsLayers())
    {
        auto* app = getAppComponent();
        auto* manager = app != nullptr ? app->getLayerManager() : nullptr;
        auto* effect = manager != nullptr ? manager->getFirstEffectLayer() : nullptr;

        if (effect != nullptr)
            return folder.getFullPathName() + "/" + effect->getPresetFolderName() + "/";
    }

    return folder.getFullPathName() + "/";
}

juce::String PresetManager::getLayerPresetFolder()
{
    return PresetFolders::getProductFolder().getChildFile (PresetFile::layerPresetsFolderName).getFullPathName() + "/";
}

//==============================================================================
void PresetManager::presetClicked (const juce::File& presetFile)
{
    if (callback != nullptr)
        callback->presetChosen (presetFile);
}

void PresetManager::presetsChanged (const juce::File& presetFile)
{
    if (callback != nullptr)
        callback->presetsChanged (presetFile);
}

void PresetManager::categoryTileChosen (int index, PresetSegmentController* row, juce::Button* button)
{
    if (! enabled || button == nullptr)
        return;

    // Both rows report to this one listener, so the row's pointer decides which scroller and which
    // callback method are used.
    const bool isTileRow = row == tileRow;

    if (! isTileRow && row != styleRow)
        return;

    auto* scroller = isTileRow ? tileScroller : styleScroller;

    if (scroller == nullptr)
        return;

    // A tile in view is chosen where it is: a scroll would slide its neighbour under the pointer.
    const bool moves = revealInScroller (*scroller, *button);

    if (isTileRow)
    {
        // No scroll means nothing to wait for, so the choice is reported within the click itself.
        if (! moves)
        {
            if (callback != nullptr)
                callback->categoryChosen (index);
            return;
        }

        pendingTileIndex = index;
        // The report waits while the view scrolls; timerCallback then sends the stored index.
        startTimer (tileTimerId, 400);
        return;
    }

    if (! moves)
    {
        if (callback != nullptr)
            callback->chooseCategory (index, 0, true);
        return;
    }

    pendingStyleIndex = index;
    startTimer (styleTimerId, 400);
}

void PresetManager::visibleAreaChanged (SxScroller* scroller, const juce::Rectangle<int>& area)
{
    // Both scrollers report here, but the arrows belong to the category tiles.
    if (scroller != tileScroller || tileContent == nullptr)
        return;

    // With 900 px of tiles in a 300 px view, the right arrow shows from position 0 until the
    // view's right edge reaches 900; the left one shows as soon as the position is not 0.
    if (rightArrow != nullptr)
        rightArrow->setVisible (area.getRight() < tileContent->getWidth());

    if (leftArrow != nullptr)
        leftArrow->setVisible (area.getX() != 0);
}

//==============================================================================
void PresetManager::buttonClicked (juce::Button* button)
{
    // The buttons are told apart by the names given in buildStrip, so renaming one there without
    // changing it here leaves its clicks without effect.
    const auto name = button->getName();

    if (name == "changeAppButton")
    {
        if (callback == nullptr)
            return;

        juce::PopupMenu menu;
        const auto names = callback->getCategoryNames();

        // A menu result of 0 means that nothing was chosen, so the item numbers start at 1 and the
        // callback takes 1 off again.
        for (size_t i = 0; i < names.size(); ++i)
            menu.addItem ((int) i + 1, names[i]);

        if (auto* window = sx::getMainWindow())
            menu.setLookAndFeel (&window->getLookAndFeel());

        // The menu answers after this method has returned, and the strip may have been deleted by
        // then; the safe pointer turns null in that case.
        juce::Component::SafePointer<PresetManager> strip (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button), [strip] (int result)
        {
            if (strip != nullptr && result > 0 && strip->callback != nullptr)
                strip->callback->chooseCategory (result - 1, 0, true);
        });
    }
    else if (name == "presetArrowDownButton")
    {
        hideStrip();
    }
    else if (name == "upArrowButton")
    {
        showStrip();
    }
    else if (name == "addPresetButton")
    {
        if (auto* app = getAppComponent())
            app->showSavePresetDialog();
    }
    else if (name == "removePresetButton")
    {
        if (imageList != nullptr)
        {
            // Set before delete mode starts, so the list can already tell this way in from a long
            // press.
            imageList->enteredByRemoveButton = true;
            imageList->setDeleteMode();
        }
    }
    else if (name == "randomizeEffectButton")
    {
        if (callback != nullptr)
            callback->randomizeRequested();
    }
    else if (name == "leftArrowButton")
    {
        if (tileScroller != nullptr)
            tileScroller->animateScrollTo ({ 0, tileScroller->getViewPositionY() }, false, true);
    }
    else if (name == "rightArrowButton")
    {
        if (tileScroller != nullptr && tileScroller->getViewedComponent() != nullptr)
            tileScroller->animateScrollTo ({ tileScroller->getViewedComponent()->getWidth(), tileScroller->getViewPositionY() }, false, true);
    }
}

bool PresetManager::liesBelowParent() const
{
    auto* parent = getParentComponent();
    // A top edge at or past the parent's bottom counts as hidden: in a parent 600 px high both
    // 600, where finishMove puts the strip, and 601, where the slide ends, qualify.
    return parent != nullptr && getY() >= parent->getHeight();
}

void PresetManager::hideStrip()
{
    // A second call during the slide, or once the strip is hidden, would push it down by its
    // height again.
    if (animator.isAnimating (this) || liesBelowParent())
        return;

    // Drops the position expression, which could otherwise set the strip back while the slide
    // changes its bounds. finishMove installs a new one.
    setPositioner (nullptr);
    animator.animateComponent (this, getBounds().translated (0, getHeight() + 1), 1.0f, 150, false, 0, 0.5, 0.5);
    // The timer runs as long as the slide. For a strip 141 px high in a 600 px parent the slide
    // goes from 459 to 601, one pixel further than needed, and finishMove then sets exactly 600.
    startTimer (hideTimerId, 150);
}

void PresetManager::showStrip()
{
    // Showing is allowed from the hidden position; a strip that is already up would otherwise
    // slide above its place. Without a parent there is no position to test, so the slide goes
    // ahead.
    if (animator.isAnimating (this) || (getParentComponent() != nullptr && ! liesBelowParent()))
        return;

    setPositioner (nullptr);
    animator.animateComponent (this, getBounds().translated (0, -getHeight() - 1), 1.0f, 150, false, 1, 0.5, 0.5);
    startTimer (showTimerId, 150);

    if (showButton != nullptr)
    {
        // Transparent and out of the way of the strip's own clicks until it fades in again.
        showButton->setAlpha (0.0f);
        showButton->setVisible (false);

        if (auto* main = showButton->getParentComponent())
        {
            main->addChildComponent (showButton.getComponent());
            sx::setBounds (*showButton, "0, parent.height - 33, left + 41, top + 30");
        }
    }
}

void PresetManager::finishMove (bool hidden)
{
    // The height is written into the expressions as a number, so the strip keeps it while its
    // position and width follow the parent.
    const juce::String h (getHeight());

    if (hidden)
    {
        sx::setBounds (*this, "0, parent.height, left + parent.width, top + " + h);

        if (showButton != nullptr)
        {
            // Brings back the button that showStrip made transparent and hid.
            animator.fadeIn (showButton.getComponent(), 300);

            if (auto* main = showButton->getParentComponent())
            {
                main->addAndMakeVisible (showButton.getComponent());
                sx::setBounds (*showButton, "0, parent.height - 33, left + 41, top + 30");
            }
        }
    }
    else
    {
        sx::setBounds (*this, "0, parent.height - " + h + ", left + parent.width, top + " + h);
    }

    // Written when the slide has ended, not when it starts: a strip destroyed on the way leaves
    // the stored setting as it was.
    sx::writeUserSetting (openedKey, ! hidden);
}

void PresetManager::timerCallback (int timerId)
{
    // These timers repeat until stopped, and each job here is to run once.
    stopTimer (timerId);

    switch (timerId)
    {
        case hideTimerId: finishMove (true); break;
        case showTimerId: finishMove (false); break;
        case tileTimerId: if (callback != nullptr) callback->categoryChosen (pendingTileIndex); break;
        case styleTimerId: if (callback != nullptr) callback->chooseCategory (pendingStyleIndex, 0, true); break;
        default: break;
    }
}

void PresetManager::modalDismiss()
{
    hideStrip();
}

void PresetManager::setEnabled (bool shouldBeEnabled)
{
    // The hide and show buttons, the arrows and the thumbnail list are left out, so the strip can
    // still be scrolled and hidden while it is disabled. Children that don't exist yet are
    // skipped.
    for (auto* control : { (juce::Component*) tileRow, (juce::Component*) saveButton, (juce::Component*) deleteModeButton,
                           (juce::Component*) randomizeButton, (juce::Component*) styleMenuButton, (juce::Component*) styleRow })
        if (control != nullptr)
            sx::setEnabled (*control, shouldBeEnabled);

    // Kept because categoryTileChosen tests it and buildCategoryController applies it to each new
    // row.
    enabled = shouldBeEnabled;
}

void PresetManager::resized()
{
    // Whether a row is centred or scrolls depends on widths compared at the time of the call, so
    // both choices are made again whenever the strip's size changes.
    placeTileScroller();
    placeStyleScroller();
}

void PresetManager::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // The placement depends on the frames' sizes, so a plain move needs no work. Listening to the
    // frames catches size changes that reach them outside the strip's own resized call.
    if (! wasResized)
        return;

    if (&component == scrollerParent)
        placeTileScroller();
    else if (&component == styleRowParent)
        placeStyleScroller();
}

void PresetManager::placeStyleScroller()
{
    if (styleRow == nullptr || styleScroller == nullptr || styleRowParent == nullptr)
        return;

    // Three styles make 267 px and are centred in a 400 px frame; a row as wide as the frame or
    // wider fills it and scrolls. Unlike the category tiles, this row isn't cut to whole tiles.
    if (styleRow->getWidth() < styleRowParent->getWidth())
        sx::setBounds (*styleScroller, "(parent.width / 2) - (width / 2), 0, left + " + juce::String (styleRow->getWidth()) + ", top + 30");
    else
        sx::setBounds (*styleScroller, "0, 0, left + parent.width, top + 30");
}
