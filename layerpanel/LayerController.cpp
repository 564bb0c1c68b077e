/*
 * Builds the layers panel and keeps its rows, buttons and scroll position in step with the layer
 * stack. rebuild() is the way in: it makes the title bar and list once, then recreates the rows
 * from the stack. Rows are stored bottom-up but drawn top-down, so layout code walks items from
 * the end. A selection change goes to the layer manager first, then to the delegate, then the rows
 * reread their layers, and listeners hear last. Without a layer manager the list stays empty.
 */
#include "LayerController.h"
#include "LayerControllerDelegate.h"
#include "LayerControllerListener.h"
#include "LayerItem.h"
#include "foundation/UiImageTable.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/SxImageButton.h"
#include "ui/SxLabel.h"
#include "ui/SxScroller.h"

namespace
{
    // The name given here is what controlChanged() compares to pick a command and what getButton()
    // looks up, so a renamed button needs both changed. The caller takes charge of the new button.
    SxImageButton* makeTitleButton (const juce::String& name, const juce::String& image, const juce::String& downImage,
                                    bool keepProportions, const juce::String& tooltip, juce::Button::Listener* listener)
    {
        auto* button = new SxImageButton (name);
        button->setComponentID (name);
        const auto normal = UiImageTable::getImage (image);
        // The hover state gets the normal picture, so only pressing changes the look. The button
        // keeps the size set by its bounds and scales the picture to it.
        button->setImages (false, true, keepProportions,
                           normal, 1.0f, {},
                           normal, 1.0f, {},
                           UiImageTable::getImage (downImage), 1.0f, {});
        button->setTooltip (tooltip);
        button->addListener (listener);
        return button;
    }
}

LayerController::LayerController()
{
    setColor (0x414141ff);
    setOpaque (true);
    setWantsKeyboardFocus (true);

    // Without an app component the limit stays -1, which isBelowMaximum() and hasReachedMaximum()
    // both treat as no limit.
    if (auto* app = getAppComponent())
        maximumLayers = app->getMaximumLayerCount();
}

LayerController::~LayerController()
{
    // A timer firing during destruction would reach rows and an animator that are going away.
    for (int id : { (int) fadeInTimerId, (int) armTimerId, (int) reorderFinishedTimerId })
        stopTimer (id);

    animator.cancelAllAnimations (false);

    if (scroller != nullptr)
        scroller->removeMouseListener (this);
}

// A null scroller marks a panel not yet built, so repeated calls make the title bar and list once
// but replace the rows every time.
void LayerController::rebuild()
{
    if (scroller == nullptr)
        buildPanel();

    rebuildItems();
}

void LayerController::buildPanel()
{
    auto* titleBar = new SxColorComponent();
    titleBar->setColor (0x414141ff);
    // The list's bounds strings refer to titleBar.bottom through this ID, so the two must match.
    titleBar->setComponentID ("titleBar");
    addAndMakeVisible (titleBar);
    sx::setBounds (*titleBar, "0,0,parent.width,30");

    auto* title = new SxLabel ({}, {});
    title->setText ("LAYERS", juce::dontSendNotification);
    title->setFont (juce::Font (15.0f, juce::Font::plain));
    title->setJustificationType (juce::Justification::centredLeft);
    title->setColour (juce::Label::textColourId, juce::Colours::white);
    title->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);
    sx::setBounds (*title, "4, 1, 95, top + 30");

    addSubLayerButton.reset (makeTitleButton ("addSubLayerButton", "tool_M_layer_fx", "tool_M_layer_fx_down", true, {}, this));
    sx::setBounds (*addSubLayerButton, "parent.width - 150, -6, left + 35, top + 44");

    addLayerButton = makeTitleButton ("addLayerButton", "tool_M_add", "tool_M_add_down", true,
                                      "Add a layer using one of the included layer styles", this);
    addAndMakeVisible (addLayerButton);
    // The strings give left, top, right and bottom. Buttons are 35 wide and placed 35 apart: in a
    // panel 300 wide, add spans 185 to 220, remove 220 to 255 and duplicate 255 to 290. They reach
    // down to 38, past the 30-high bar, where the list added later lies over them.
    sx::setBounds (*addLayerButton, "parent.width - 115, -6, left + 35, top + 44");

    removeLayerButton = makeTitleButton ("removeLayerButton", "tool_M_delete", "tool_M_delete_down", true,
                                         "Delete the selected layer", this);
    addAndMakeVisible (removeLayerButton);
    sx::setBounds (*removeLayerButton, "parent.width - 80, -6, left + 35, top + 44");

    duplicateLayerButton = makeTitleButton ("duplicateLayerButton", "tool_M_layer_duplicate", "tool_M_layer_duplicate_down",
                                            true, "Duplicate the chosen layer or reset layers to default", this);
    addAndMakeVisible (duplicateLayerButton);
    sx::setBounds (*duplicateLayerButton, "parent.width - 45, -6, left + 35, top + 44");

    auto* listBackground = new SxColorComponent();
    listBackground->setName ("layerColorComponent");
    listBackground->setColor (0x4d4d4dff);
    addAndMakeVisible (listBackground);
    sx::setBounds (*listBackground, "1, titleBar.bottom, parent.width-1, parent.height-1");

    auto* container = new SxComponent ("layerContainer");
    container->setComponentID ("layerContainer");
    // A provisional size, never zero wide; layOutRowContainer() sets the real one once the row
    // heights are known.
    container->setSize (juce::jmax (1, getWidth()), 1000);
    rowContainer = container;

    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    scroller->horizontal = false;
    addAndMakeVisible (scroller);
    sx::setBounds (*scroller, "1, titleBar.bottom, parent.width-1, parent.height-1");
    // Passing true also delivers mouse events from the rows nested inside, which is how this panel
    // sees presses and drags on them.
    scroller->addMouseListener (this, true);
    scroller->setInterceptsMouseClicks (true, true);
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    // The viewport owns the container from here on, so rowContainer is a borrowed pointer.
    scroller->setViewedComponent (rowContainer, true);
}

// The new row has no parent and is not in items yet; makeFadingItem() places and builds it, and
// its callers insert it.
LayerItem* LayerController::makeItem (Layer* layer)
{
    auto* row = layer->createLayerItem();
    row->setOwner (this);
    row->setName ("Layer" + juce::String (items.size() - 1));
    return row;
}

// Throws the rows away and makes new ones, so LayerItem pointers taken before this call must not
// be used after it. Drag images and animations go first because they may refer to rows about to be
// deleted. Selection survives because it is read back from the layers.
void LayerController::rebuildItems()
{
    clearDragImages();
    animator.cancelAllAnimations (false);

    if (rowContainer != nullptr)
        rowContainer->deleteAllChildren();

    items.clear();
    draggedItem = nullptr;

    if (layerManager == nullptr || scroller == nullptr)
        return;

    const int n = layerManager->getNumLayers();
    int y = 0;

    // Layer 0 is the base image and gets no row. With four layers the loop makes rows for 3, 2 and
    // 1, from the top of the list down; if each is 50 high they sit at 0, 51 and 102, and y ends
    // at 153.
    for (int i = n - 1; i >= 1; --i)
    {
        auto* row = layerManager->getLayer (i)->createLayerItem();
        row->setOwner (this);
        row->setName ("Layer" + juce::String (i - 1));
        sx::setBounds (*row, "0, " + juce::String (y) + ", left + parent.width, top + " + juce::String (row->getTotalHeight()));
        rowContainer->addAndMakeVisible (row);
        row->buildItem();
        row->updateFromLayer();
        items.add (row);
        y += row->getTotalHeight() + 1;
    }

    // Back to bottom-up order, so that items[k] shows layer k + 1, which the index arithmetic in
    // the commands depends on.
    std::reverse (items.begin(), items.end());
    layOutRowContainer (y);

    bool anySelected = false, onlyPaperSelected = true;

    for (auto* row : items)
    {
        if (row->getLayer()->isSelected())
        {
            anySelected = true;
            onlyPaperSelected = onlyPaperSelected && row->isPaperRow();
        }
    }

    // Remove and duplicate are turned off only when the selection consists of nothing but paper
    // rows. A paper row selected along with another row leaves them on, as does an empty
    // selection.
    const bool paperAlone = anySelected && onlyPaperSelected;
    setRemoveAndDuplicateEnabled (! paperAlone, ! paperAlone && isBelowMaximum());

    // A stack loaded or restored by undo may hold more or fewer layers than the one the buttons were set for.
    if (maximumLayers >= 0 && addLayerButton != nullptr)
        addLayerButton->setEnabled (isBelowMaximum());

    if (n > 1)
        scrollToSelectedItem();
    else
        scroller->setViewPosition (0, 0);
}

// A short list stretches the container to fill the scroller; a long one gets its full height and
// scrolls. In a scroller 400 high, a total of 153 gives a container of 400, while a total of 510
// keeps 510.
void LayerController::layOutRowContainer (int totalHeight)
{
    if (rowContainer == nullptr || scroller == nullptr)
        return;

    if (totalHeight < scroller->getHeight())
    {
        sx::setBounds (*rowContainer, "0, 0, left + parent.width, top + parent.height");
    }
    else
    {
        // A relative positioner left over from a shorter list would set the height back to the
        // parent's.
        rowContainer->setPositioner (nullptr);
        rowContainer->setSize (scroller->getWidth(), totalHeight);
    }
}

// Also called directly by the commands after rows come or go, since the container's height depends
// on the row total as well as on the panel's size.
void LayerController::resized()
{
    SxColorComponent::resized();
    int total = 0;

    for (auto* row : items)
        total += row->getTotalHeight() + 1;

    if (scroller != nullptr && rowContainer != nullptr)
    {
        if (total >= scroller->getHeight())
        {
            rowContainer->setPositioner (nullptr);
            rowContainer->setSize (scroller->getWidth(), total);
        }
        else
        {
            sx::setBounds (*rowContainer, "0, 0, left + parent.width, top + parent.height");
        }
    }
}

void LayerController::restackItems()
{
    int y = 0;

    for (int i = items.size() - 1; i >= 0; --i)
    {
        auto* row = items.getUnchecked (i);
        // Relative bounds would pull the row back to its old place while the animation moves it.
        row->setPositioner (nullptr);
        // The alpha is passed on unchanged, so a new row stays invisible while it slides into
        // place.
        animator.animateComponent (row, { 0, y, row->getWidth(), row->getTotalHeight() }, row->getAlpha(),
                                   150, false, 0, 0.5, 0.5);
        y += row->getTotalHeight() + 1;
    }

    // The 175 ms wait outlasts the 150 ms slide, so fading begins once the rows have settled.
    // Another restack restarts the wait.
    startTimer (fadeInTimerId, 175);
}

void LayerController::fadeInItems()
{
    for (auto* row : items)
        animator.fadeIn (row, 150);
}

void LayerController::timerCallback (int timerId)
{
    // JUCE timers repeat, so stopping here makes each a single shot. Doing it before the dispatch
    // lets a handler start the same timer again.
    stopTimer (timerId);

    if (timerId == fadeInTimerId)
        fadeInItems();
    else if (timerId == armTimerId)
        armed = true;
    else if (timerId == reorderFinishedTimerId)
        finishReorder();
}

//==============================================================================
LayerItem* LayerController::getSelectedItem() const
{
    // With several layers selected this gives the lowest selected row, because items runs
    // bottom-up.
    for (auto* row : items)
        if (row->getLayer() != nullptr && row->getLayer()->isSelected())
            return row;

    return nullptr;
}

// Returns null for a layer without a row, such as the base image layer.
LayerItem* LayerController::findItemForLayer (Layer* layer) const
{
    for (auto* row : items)
        if (row->getLayer() == layer)
            return row;

    return nullptr;
}

void LayerController::refreshAllItems()
{
    for (auto* row : items)
        row->updateFromLayer();
}

void LayerController::notifyListeners (Layer* layer)
{
    // Walking backwards lets a listener remove itself during the call. An index past the end of a
    // shrunken array reads as null and is skipped.
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->selectedLayerChanged (layer);
}

// A null row clears the selection and returns without telling listeners or scrolling. Without
// toggle the row becomes the sole selection; with toggle its state flips and the other rows keep
// theirs.
void LayerController::selectItem (LayerItem* row, bool toggle, bool keepScroll)
{
    if (layerManager == nullptr)
        return;

    if (row == nullptr)
    {
        layerManager->selectLayer (nullptr, true);

        if (delegate != nullptr)
            delegate->layerSelectionChanged (nullptr);

        refreshAllItems();
        return;
    }

    auto* layer = row->getLayer();

    if (! toggle)
    {
        const auto selected = layerManager->getSelectedLayers();

        // Choosing the row that is already the sole selection ends here, with no notification,
        // button change or scrolling.
        if (selected.size() == 1 && selected.getFirst() == layer)
            return;

        layerManager->selectLayer (layer, true);

        if (delegate != nullptr)
            delegate->layerSelectionChanged (layer);

        refreshAllItems();

        if (row->isPaperRow())
            setRemoveAndDuplicateEnabled (false, false);
        else
            setRemoveAndDuplicateEnabled (true, isBelowMaximum());
    }
    else
    {
        if (layer->isSelected())
            layerManager->deselectLayers (layer, false);
        else
            layerManager->selectLayer (layer, false);

        const auto selected = layerManager->getSelectedLayers();

        // The delegate gets a layer only when exactly one is selected. Toggling a second layer on
        // sends null; toggling it off again sends the one that remains.
        if (delegate != nullptr)
            delegate->layerSelectionChanged (selected.size() == 1 ? selected.getFirst() : nullptr);

        refreshAllItems();
    }

    // Listeners get the layer that was acted on, even if the toggle has just deselected it.
    notifyListeners (layer);

    if (! keepScroll)
        scrollToSelectedItem();
}

void LayerController::selectLayer (Layer* layer, bool toggle)
{
    if (layer == nullptr)
    {
        selectItem (nullptr, toggle, false);
        return;
    }

    // A layer without a row is ignored and the present selection stays.
    if (auto* row = findItemForLayer (layer))
        selectItem (row, toggle, false);
}

void LayerController::selectAllItems()
{
    if (layerManager == nullptr)
        return;

    // Paper rows are selected too. The delegate hears null at every step, while listeners are told
    // once at the end, with the lowest row's layer.
    for (auto* row : items)
    {
        layerManager->selectLayer (row->getLayer(), false);

        if (delegate != nullptr)
            delegate->layerSelectionChanged (nullptr);

        row->updateFromLayer();
    }

    notifyListeners (items.isEmpty() ? nullptr : items.getFirst()->getLayer());
}

void LayerController::scrollToSelectedItem()
{
    if (scroller == nullptr)
        return;

    int m = 0, h = 0;

    if (auto* row = getSelectedItem())
    {
        m = row->getY() + row->getHeight() / 2;
        h = row->getHeight() / 2;
    }

    const int top = scroller->getViewPositionY();

    // Scrolls only when the row's middle is out of view. A row at 510, 50 high, gives m = 535 and
    // h = 25; in a panel 330 high the view moves to 535 + 25 - 165 = 395. With nothing selected
    // both are 0, so a scrolled list returns to the top.
    if (m < top || m > top + scroller->getViewHeight())
        scroller->setViewPosition (0, m + h - getHeight() / 2);
}

void LayerController::addListener (LayerControllerListener* listener)
{
    // Removing first keeps a listener that registers twice from being told twice. The pointers are
    // borrowed, so a listener must unregister before it is destroyed.
    listeners.removeAllInstancesOf (listener);
    listeners.add (listener);
}

void LayerController::removeListener (LayerControllerListener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void LayerController::setRemoveAndDuplicateEnabled (bool removeEnabled, bool duplicateEnabled)
{
    if (removeLayerButton != nullptr)
        removeLayerButton->setEnabled (removeEnabled);

    if (duplicateLayerButton != nullptr)
        duplicateLayerButton->setEnabled (duplicateEnabled);
}

// Goes by the row count alone, not by what is selected, and does nothing when there is no limit.
void LayerController::updateAddButtons()
{
    if (maximumLayers < 0 || addLayerButton == nullptr || duplicateLayerButton == nullptr || removeLayerButton == nullptr)
        return;

    addLayerButton->setEnabled (isBelowMaximum());
    duplicateLayerButton->setEnabled (isBelowMaximum());
}

// Returns null for an unknown name, and for any name before the panel is built.
juce::Button* LayerController::getButton (const juce::String& name) const
{
    for (auto* button : { addLayerButton, duplicateLayerButton, removeLayerButton })
        if (button != nullptr && button->getName() == name)
            return button;

    return name == "addSubLayerButton" ? addSubLayerButton.get() : nullptr;
}

// controlChanged() checks this first, so the title buttons do nothing until an image is loaded.
bool LayerController::hasWorkingImage() const
{
    auto* app = getAppComponent();
    return app != nullptr && app->getWorkingImage() != nullptr;
}
