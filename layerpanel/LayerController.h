#pragma once

#include <functional>
#include "ui/EaseComponentAnimator.h"
#include "ui/SxColorComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxPopoverComboBoxCallback.h"

class Layer;
class LayerControllerDelegate;
class LayerControllerListener;
class LayerItem;
class LayerManager;
class SxImageButton;
class SxScroller;

// The "LAYERS" box of the side panel: a title bar with the add, remove and
// duplicate buttons over a scrolling list with one row per layer above the
// base image layer, the top-most layer at the top. It edits the layer stack
// directly (select, add, duplicate, remove, reorder by dragging) and asks the
// main component, through its delegate, for everything else.
//
// Rows are kept bottom-up: row k shows stack layer k + 1.
class LayerController : public SxColorComponent,
                        public juce::Button::Listener,
                        public SxControlChangedCallback,
                        public juce::MultiTimer,
                        public SxPopoverComboBoxCallback
{
public:
    enum TimerIds
    {
        fadeInTimerId = 150,
        armTimerId = 100,
        reorderFinishedTimerId = 1000
    };

    LayerController();
    ~LayerController() override;

    virtual void rebuild();
    void refreshFromModel() override  { rebuild(); }
    virtual LayerItem* getSelectedItem() const;
    virtual LayerItem* addItemForLayer (Layer* layer, int index);
    virtual void selectAllItems();
    virtual void selectLayer (Layer* layer, bool toggle);
    virtual void selectItem (LayerItem* row, bool toggle, bool keepScroll);
    virtual void removeItemAt (int index);
    virtual void removeItem (LayerItem* row);
    virtual void removeItemForLayer (Layer* layer);
    virtual void restackItems();
    virtual LayerItem* findItemForLayer (Layer* layer) const;
    void popoverItemChosen (SxPopoverComboBox* popover, int index) override;
    void popoverDismissed (SxPopoverComboBox*) override {}
    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component* sender) override;
    virtual void updateAddButtons();
    void timerCallback (int timerId) override;
    virtual int getDropIndex (LayerItem* row, const juce::MouseEvent& e) const;
    virtual void addListener (LayerControllerListener* listener);
    virtual void removeListener (LayerControllerListener* listener);
    virtual void scrollToSelectedItem();
    virtual void rebuildItems();
    virtual void buildPanel();

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    //==============================================================================
    void setDelegate (LayerControllerDelegate* newDelegate) noexcept  { delegate = newDelegate; }
    LayerControllerDelegate* getDelegate() const noexcept              { return delegate; }
    void setLayerManager (LayerManager* manager) noexcept              { layerManager = manager; }
    LayerManager* getLayerManager() const noexcept                     { return layerManager; }
    int getMaximumLayers() const noexcept                              { return maximumLayers; }

    const juce::Array<LayerItem*>& getItems() const noexcept  { return items; }
    SxScroller* getScroller() const noexcept                  { return scroller; }
    juce::Component* getRowContainer() const noexcept         { return rowContainer; }
    EaseComponentAnimator& getAnimator() noexcept             { return animator; }
    juce::Button* getButton (const juce::String& name) const;

    // Asks before "Reset Layers" clears the stack; a native OK/Cancel box
    // unless something else is put here.
    std::function<bool()> confirmReset;

private:
    bool hasWorkingImage() const;
    bool isBelowMaximum() const noexcept  { return maximumLayers < 0 || items.size() < maximumLayers; }
    bool hasReachedMaximum() const noexcept { return maximumLayers >= 0 && items.size() >= maximumLayers; }
    void setRemoveAndDuplicateEnabled (bool removeEnabled, bool duplicateEnabled);
    void notifyListeners (Layer* layer);
    void refreshAllItems();
    LayerItem* makeItem (Layer* layer);
    // A new row, built and added, invisible until the fade-in.
    LayerItem* makeFadingItem (Layer* layer);
    // Restacks the rows around a new one and selects it.
    void showNewItem (LayerItem* row);
    juce::Array<LayerItem*> getSelectedItems (bool includePaper) const;
    void deleteItemAndLayer (LayerItem* row);
    void fadeInItems();
    void layOutRowContainer (int totalHeight);

    // Commands.
    void openAddLayerPopover();
    void openDuplicatePopover();
    void duplicateSelectedLayer();
    void duplicateSelectedLayers();
    void removeSelectedLayers();
    void resetLayers();
    void askToResetLayers();
    Layer* makeCopyOf (Layer* source);

    // Dragging.
    LayerItem* findPressedRow (const juce::MouseEvent& e) const;
    void moveItemTo (LayerItem* row, int target);
    void moveSelectedBlock (LayerItem* dragged);
    void rebuildStackFromItems();
    void animateToStackedPlace (LayerItem* row, int y);
    void finishReorder();
    void clearDragImages();

    LayerControllerDelegate* delegate = nullptr;
    int maximumLayers = -1;
    LayerManager* layerManager = nullptr;
    juce::Array<LayerItem*> items;
    juce::Array<LayerControllerListener*> listeners;
    SxImageButton* addLayerButton = nullptr;
    SxImageButton* duplicateLayerButton = nullptr;
    SxImageButton* removeLayerButton = nullptr;
    std::unique_ptr<SxImageButton> addSubLayerButton;   // made, never shown
    SxScroller* scroller = nullptr;
    juce::Component* rowContainer = nullptr;
    EaseComponentAnimator animator;

    // Drag state.
    juce::Component::SafePointer<LayerItem> draggedItem;
    bool armed = false;
    bool moved = false;
    int lastPointerY = 0;
    int lowestMovedIndex = -1;
    // Set while several copies go in: the duplicate command records one undo step for all.
    bool addingCopies = false;
    juce::Component::SafePointer<juce::Component> shadow;   // a child of the row container
    std::unique_ptr<juce::Component> blockHolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerController)
};
