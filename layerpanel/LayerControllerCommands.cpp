/*
 * Carries out the panel's commands: adding, duplicating, removing and resetting layers. A click
 * passes through controlChanged(), which picks the command by the button's name; add and duplicate
 * open a popover whose choice comes back through popoverItemChosen(). Commands that change the
 * stack change items alongside it, so that row k keeps showing layer k + 1. Insertions animate the
 * existing rows, while removals finish with a full rebuild. The undo step is recorded by the outer
 * command, so removeItem() called on its own records none.
 */
#include "LayerController.h"
#include "LayerControllerDelegate.h"
#include "LayerControllerListener.h"
#include "LayerItem.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxImageButton.h"
#include "ui/SxPopoverComboBox.h"

void LayerController::buttonClicked (juce::Button* button)
{
    controlChanged (button);
}

void LayerController::controlChanged (juce::Component* sender)
{
    if (sender == nullptr || ! hasWorkingImage())
        return;

    const auto name = sender->getName();

    // The sub-layer registry is empty in this product: its entries never appear.
    if (name.contains ("gSubLayerEffectRegistry") || name == "addSubLayerButton")
        return;

    if (name == "addLayerButton")
        openAddLayerPopover();
    else if (name == "removeLayerButton")
        removeSelectedLayers();
    else if (name == "duplicateLayerButton")
        openDuplicatePopover();
}

void LayerController::openAddLayerPopover()
{
    // popoverItemChosen() tells the two popovers apart by the name given here.
    auto* popover = new SxPopoverComboBox ("addLayerButtonComboBox", 125, 500, true);
    popover->callback = this;

    // The delegate fills the list and later receives the chosen index in addChosenLayer(), so the
    // order of the entries is its own affair.
    if (delegate != nullptr)
        delegate->fillAddLayerPopover (popover);

    popover->openPopover (*addLayerButton);
}

void LayerController::openDuplicatePopover()
{
    auto* popover = new SxPopoverComboBox ("duplicateLayerPopoverBox", 150, 150, false);
    popover->callback = this;

    // The order matters: popoverItemChosen() acts on positions 0, 1 and 2, not on the texts.
    for (auto* text : { "Duplicate Layer", "Reset Layers", "Save Layer Preset" })
        popover->addItem (text);

    popover->openPopover (*duplicateLayerButton);
}

void LayerController::popoverItemChosen (SxPopoverComboBox* popover, int index)
{
    if (popover == nullptr)
        return;

    const auto name = popover->getName();

    if (name == "addLayerButtonComboBox")
    {
        if (delegate != nullptr)
            delegate->addChosenLayer (popover, index);

        return;
    }

    if (name != "duplicateLayerPopoverBox")
        return;

    if (index == 0)
    {
        // Two or more selected layers are copied as a group; otherwise the single version runs,
        // which refuses a paper row.
        if (layerManager != nullptr && layerManager->getSelectedLayers().size() >= 2)
            duplicateSelectedLayers();
        else
            duplicateSelectedLayer();
    }
    else if (index == 1)
    {
        resetLayers();
    }
    else if (index == 2 && delegate != nullptr)
    {
        delegate->saveLayerPreset();
    }
}

//==============================================================================
LayerItem* LayerController::addItemForLayer (Layer* layer, int index)
{
    // Nothing has been changed when null is returned, so the layer is still the caller's to deal
    // with.
    if (layer == nullptr || layerManager == nullptr || rowContainer == nullptr)
        return nullptr;

    auto* row = makeFadingItem (layer);

    // An index of -1 puts the row just above the lowest selected one. Any other value puts it on
    // top; the number itself is not used as a position.
    if (index == -1)
    {
        layerManager->insertLayer (layer);
        int below = -1;

        for (int i = 0; i < items.size() && below < 0; ++i)
            if (items.getUnchecked (i)->getLayer()->isSelected())
                below = i;

        if (below >= 0)
        {
            // The row starts where the selected row stands, so it appears to slide out from there
            // when restackItems() moves it.
            sx::setBounds (*row, juce::String::formatted ("0, %d, left + parent.width, top + %d",
                                                          items.getUnchecked (below)->getY(), LayerItem::getRowHeight()));
            items.insert (below + 1, row);
        }
        else
        {
            items.add (row);
        }
    }
    else
    {
        layerManager->appendLayer (layer);
        items.add (row);
    }

    showNewItem (row);
    notifyListeners (layer);

    // The new row is already counted here, so with a limit of 10 the tenth row turns both buttons
    // off.
    if (hasReachedMaximum() && addLayerButton != nullptr && duplicateLayerButton != nullptr)
    {
        addLayerButton->setEnabled (false);
        duplicateLayerButton->setEnabled (false);
    }

    // While several copies go in, duplicateSelectedLayers() records a single step for the lot.
    if (! addingCopies)
        if (auto* app = getAppComponent())
            app->addUndoState();

    return row;
}

// The row gets a temporary place at the top and zero alpha, so it does not flash there before
// restackItems() moves it and the fade-in shows it. It is not in items yet; the caller must insert
// it.
LayerItem* LayerController::makeFadingItem (Layer* layer)
{
    auto* row = makeItem (layer);
    sx::setBounds (*row, "0, 1, left + parent.width, top + " + juce::String (LayerItem::getRowHeight()));
    rowContainer->addAndMakeVisible (row);
    row->buildItem();
    row->setAlpha (0.0f);
    return row;
}

// The row must already be in items, or restacking would leave it out.
void LayerController::showNewItem (LayerItem* row)
{
    // The lowest row is brought forward last, so each row ends up in front of those above it in
    // the list.
    for (int i = items.size(); --i >= 0;)
        items.getUnchecked (i)->toFront (false);

    restackItems();
    selectItem (row, false, false);
    // Called directly because the panel's size has not changed but the container needs room for
    // one more row.
    resized();
}

// The result is a separate array in bottom-up order, so callers can walk it while items shrinks or
// grows.
juce::Array<LayerItem*> LayerController::getSelectedItems (bool includePaper) const
{
    juce::Array<LayerItem*> selectedRows;

    for (auto* row : items)
        if (row->getLayer()->isSelected() && (includePaper || ! row->isPaperRow()))
            selectedRows.add (row);

    return selectedRows;
}

void LayerController::deleteItemAndLayer (LayerItem* row)
{
    // The layer is fetched first because the row is deleted before it. Controls are released while
    // the row still exists, and the layer goes last so that the row never outlives it. Row and
    // layer pointers held by the caller are dead afterwards.
    auto* layer = row->getLayer();
    layer->releaseControls();
    // No animation may outlive the row it moves.
    animator.cancelAllAnimations (true);
    items.removeFirstMatchingValue (row);
    rowContainer->removeChildComponent (row);
    delete row;
    layerManager->deleteLayer (layer);
}

// The copy is not in the stack yet; the caller has to insert it. A layer named Sky yields Sky
// copy.
Layer* LayerController::makeCopyOf (Layer* source)
{
    auto* copy = source->createInstance();
    copy->copyFrom (source);
    copy->setName (copy->getLayerName() + " copy");

    if (auto* app = getAppComponent())
        if (auto* workingImage = app->getWorkingImage())
            copy->sourceImageChanged (workingImage, false);

    copy->setDirty (true);
    return copy;
}

void LayerController::duplicateSelectedLayer()
{
    auto* selectedRow = getSelectedItem();

    if (selectedRow == nullptr || selectedRow->isPaperRow() || hasReachedMaximum() || layerManager == nullptr)
        return;

    const int p = items.indexOf (selectedRow);
    auto* source = selectedRow->getLayer();
    auto* copy = makeCopyOf (source);
    // Row p shows layer p + 1, so the copy goes in right after that layer. For p = 1 the source is
    // layer 2, the copy becomes layer 3, and its row goes to index 2.
    layerManager->insertLayerAfterIndex (copy, p + 1);

    auto* row = makeFadingItem (copy);
    items.insert (p + 1, row);
    showNewItem (row);
    copy->requestRender (nullptr);

    if (hasReachedMaximum())
    {
        addLayerButton->setEnabled (false);
        duplicateLayerButton->setEnabled (false);
    }

    if (auto* app = getAppComponent())
    {
        app->addUndoState();
        app->focusDocumentView();
    }
}

void LayerController::duplicateSelectedLayers()
{
    if (layerManager == nullptr)
        return;

    // Paper rows are left out, so a mixed selection copies only its other layers.
    const auto sources = getSelectedItems (false);

    // The stack dictionary holds no more than the maximum: a copy past it
    // would be lost by the next undo or save, so nothing is copied.
    if (maximumLayers >= 0 && items.size() + sources.size() > maximumLayers)
    {
        auto* app = getAppComponent();
        new SxAlertComponent ("ExceededLayers", "Too Many Layers",
                              "Cannot add this as it will exceed the maximum number of layers.",
                              dynamic_cast<SxControlChangedCallback*> (app));
        return;
    }

    // With the sources deselected, addItemForLayer() no longer inserts next to them. If rows A, B
    // and C exist and A and B are chosen, A's copy goes on top at index 3 and becomes selected,
    // and B's copy then lands above it at 4.
    for (auto* row : sources)
        layerManager->deselectLayers (row->getLayer(), false);

    juce::Array<Layer*> sourceLayers;

    for (auto* row : sources)
        sourceLayers.add (row->getLayer());

    addingCopies = true;

    for (auto* source : sourceLayers)
        addItemForLayer (makeCopyOf (source), -1);

    addingCopies = false;

    // The sources run bottom-up, so the first is the lowest one copied.
    if (! sourceLayers.isEmpty())
        layerManager->invalidateAbove (sourceLayers.getFirst(), true);

    restackItems();
    resized();
    updateAddButtons();

    if (auto* app = getAppComponent())
    {
        app->addUndoState();
        app->focusDocumentView();
    }
}

void LayerController::resetLayers()
{
    // Asked once the menu that offered it has closed: asked at once, the
    // question's own loop kept the menu open behind it.
    juce::Component::SafePointer<LayerController> self (this);

    juce::MessageManager::callAsync ([self]
    {
        // The panel may be deleted before the queued call runs; the pointer then reads null and
        // nothing is asked.
        if (self != nullptr)
            self->askToResetLayers();
    });
}

void LayerController::askToResetLayers()
{
    // Centred on the whole window: centred on this narrow panel at the window's
    // edge, the question would run off the screen.
    auto* centreOn = dynamic_cast<juce::Component*> (getAppComponent());
    // The built-in box waits for the answer before returning. A function in confirmReset replaces
    // it entirely, and the app is then not told that a dialog closed.
    const bool confirmed = confirmReset != nullptr
                               ? confirmReset()
                               : juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Reset Layers?",
                                                                     "This will clear your layers and set them to the defaults",
                                                                     "OK", "Cancel",
                                                                     centreOn != nullptr ? centreOn : getTopLevelComponent());

    if (confirmReset == nullptr)
        if (auto* app = getAppComponent())
            app->dialogWindowClosed();

    if (! confirmed)
        return;

    // Creating the workspace may delete this panel, so no member may be touched afterwards until
    // the pointer has been checked.
    juce::Component::SafePointer<LayerController> self (this);

    if (auto* app = getAppComponent())
        app->createWorkspace (true);

    if (self == nullptr)
        return;

    // The rows still belong to the old stack until this call replaces them.
    rebuild();

    if (auto* app = getAppComponent())
        app->focusDocumentView();
}

//==============================================================================
void LayerController::removeSelectedLayers()
{
    if (layerManager == nullptr)
        return;

    // Paper rows are included, so one selected together with others is removed with them.
    const auto selectedRows = getSelectedItems (true);

    if (selectedRows.size() == 1)
    {
        removeItem (selectedRows.getFirst());
    }
    else if (selectedRows.size() > 1)
    {
        // Deleting the rows directly, not through removeItem(), means one render and one rebuild
        // for the whole group. removeItem() would also rebuild after the first, leaving the other
        // pointers in selectedRows dangling.
        for (auto* row : selectedRows)
            deleteItemAndLayer (row);

        // The top-most remaining row is selected before the rebuild, which carries the choice over
        // because the layers hold it.
        selectItem (items.isEmpty() ? nullptr : items.getLast(), false, false);
        layerManager->requestRender (nullptr);
        rebuild();
        notifyListeners (nullptr);
    }

    resized();

    if (maximumLayers >= 0 && isBelowMaximum() && addLayerButton != nullptr && duplicateLayerButton != nullptr)
    {
        addLayerButton->setEnabled (true);
        duplicateLayerButton->setEnabled (true);
    }

    if (auto* app = getAppComponent())
        app->addUndoState();
}

// Deletes the row with its layer and moves the selection to the row below, or to the new lowest
// row if the lowest was removed. Of rows 0 to 3, removing 2 selects 1, and removing 0 selects the
// former row 1. An unknown row is ignored.
void LayerController::removeItem (LayerItem* row)
{
    const int p = items.indexOf (row);

    if (p < 0 || layerManager == nullptr)
        return;

    deleteItemAndLayer (row);

    if (items.isEmpty())
        selectItem (nullptr, false, false);
    else
        selectItem (items[p == 0 ? 0 : juce::jmin (p - 1, items.size() - 1)], false, false);

    layerManager->requestRender (nullptr);
    // This replaces the remaining rows as well, so callers must look rows up again after a
    // removal.
    rebuild();
    notifyListeners (nullptr);
}

void LayerController::removeItemAt (int index)
{
    if (juce::isPositiveAndBelow (index, items.size()))
        removeItem (items.getUnchecked (index));
}

// The layer itself is deleted too, so the caller's pointer is dead afterwards. A layer without a
// row, such as the base image, is left alone.
void LayerController::removeItemForLayer (Layer* layer)
{
    if (layer == nullptr)
        return;

    if (auto* row = findItemForLayer (layer))
        removeItem (row);
}
