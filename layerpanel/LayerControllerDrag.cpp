/*
 * Lets a press, drag and release reorder the layers. The press picks a row, the drag steps move it
 * (or the selected rows as one block) and bring items and the layer stack into the new order as
 * they go, and the release restacks the rows and starts a short timer, after which finishReorder
 * asks for the render and adds the undo step. items runs bottom-up, so the row drawn on top is the
 * last one, and row k shows layer k + 1 of the manager, whose layer 0 is the base.
 * lowestMovedIndex gathers the lowest changed row over the whole drag.
 */
#include "LayerController.h"
#include "LayerCenterItem.h"
#include "LayerItem.h"
#include "LayerRowGeometry.h"
#include "foundation/UiImageTable.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/SxComponent.h"
#include "ui/SxImageComponent.h"
#include "ui/SxScroller.h"

namespace
{
    // Indexed like items, bottom-up, which is the order LayerRowGeometry takes its heights in.
    std::vector<int> totalHeightsOf (const juce::Array<LayerItem*>& rows)
    {
        std::vector<int> heights;

        for (auto* row : rows)
            heights.push_back (row->getTotalHeight());

        return heights;
    }
}

// Looks at the parent of the pressed component before the component itself, so that a press on a
// child of the name item, or on a child of a row, still leads to the row. Answers null for a press
// elsewhere.
LayerItem* LayerController::findPressedRow (const juce::MouseEvent& e) const
{
    auto* source = e.eventComponent;

    if (source == nullptr)
        return nullptr;

    for (auto* candidate : { source->getParentComponent(), source })
    {
        if (candidate == nullptr)
            continue;

        if (auto* nameItem = dynamic_cast<LayerCenterItem*> (candidate))
            return nameItem->getRow();

        if (auto* row = dynamic_cast<LayerItem*> (candidate); row != nullptr && items.contains (row))
            return row;
    }

    return nullptr;
}

void LayerController::clearDragImages()
{
    blockHolder.reset();

    if (auto* oldShadow = shadow.getComponent())
        delete oldShadow;

    shadow = nullptr;
}

void LayerController::mouseDown (const juce::MouseEvent& e)
{
    // The shadow holder is sized to the row it was made for, so one left over goes now and the
    // next drag makes its own.
    if (auto* oldShadow = shadow.getComponent())
        delete oldShadow;

    if (! hasWorkingImage())
        return;

    // A new press must not let the last reorder's render and undo step fall
    // in the middle of the next drag: the step would record a half-done order.
    if (isTimerRunning (reorderFinishedTimerId))
    {
        stopTimer (reorderFinishedTimerId);
        finishReorder();
    }

    // 1000 stands for "nothing moved": mouseUp starts the render timer only below it. The reset
    // has to follow finishReorder above, which still reads the value of the last drag.
    lowestMovedIndex = 1000;
    moved = false;
    draggedItem = nullptr;

    auto* row = findPressedRow (e);

    // Leaving draggedItem null here is what keeps the paper row in place: mouseDrag gives up
    // without a dragged row.
    if (row == nullptr || row->getLayer() == nullptr || row->getLayer()->isCanvasLayer() || rowContainer == nullptr)
        return;

    draggedItem = row;
    armed = false;
    row->setDragging (false);
    // Kept in the row container's coordinates, as in mouseDrag, so that each step moves the row by
    // the difference alone.
    lastPointerY = e.getEventRelativeTo (rowContainer).getPosition().y;
    startTimer (armTimerId, 400);

    // The scroller needs the press as well; one that began on the scroller has already reached it.
    if (scroller != nullptr && e.eventComponent != scroller)
        scroller->mouseDown (e);
}

void LayerController::mouseDrag (const juce::MouseEvent& e)
{
    if (! hasWorkingImage() || rowContainer == nullptr)
        return;

    const auto p = e.getEventRelativeTo (rowContainer).getPosition();
    bool armedByBand = false;

    // Inside this band of the row container a drag starts without the 9-pixel threshold. It counts
    // only before anything has moved.
    if (! moved && ! armed && p.x >= 88 && p.x <= 163 && p.y >= 2 && p.y <= 10)
        armed = armedByBand = true;

    auto* dragged = draggedItem.getComponent();

    if (dragged == nullptr || ! items.contains (dragged))
        return;

    // Once moved is set the threshold no longer applies, so a row can be dragged back to where it
    // started.
    if (e.getDistanceFromDragStart() < 9 && ! moved && ! armedByBand)
        return;

    // Past the threshold a drag moves its row, however fast it started: one
    // that scrolled instead did nothing a user could see in a list that
    // barely scrolls. The list still scrolls by its bar, the wheel, and as
    // the dragged row nears an edge.
    armed = true;
    stopTimer (armTimerId);

    // The moving rows: the dragged row alone when its layer is not selected,
    // else every selected row, top-most first.
    juce::Array<LayerItem*> movingRows;
    bool draggedAlone = false;

    for (int i = items.size(); --i >= 0;)
    {
        auto* row = items.getUnchecked (i);

        if (row == dragged && ! row->getLayer()->isSelected())
        {
            // Selected rows met higher up are already flagged and listed by now. The list is
            // replaced below, and mouseUp clears the flags.
            draggedAlone = true;
            break;
        }

        if (row->getLayer()->isSelected())
        {
            movingRows.add (row);
            row->setDragging (true);
        }
    }

    if (draggedAlone)
        movingRows = { dragged };

    dragged->setDragging (true);

    if (shadow == nullptr)
    {
        // Deletes the shadow image with it, as a plain component would not.
        auto* holder = new SxComponent();
        holder->setInterceptsMouseClicks (false, false);
        // 15 pixels taller than the row: the shadow image fills that strip and so shows just below
        // the dragged row.
        holder->setSize (dragged->getWidth(), dragged->getHeight() + 15);
        rowContainer->addAndMakeVisible (holder);

        auto* image = new SxImageComponent();
        image->setComponentID ("topBarShadow");
        image->setImage (UiImageTable::getImage ("bar_top-shadow"), juce::RectanglePlacement::stretchToFit);
        image->setInterceptsMouseClicks (false, false);
        holder->addAndMakeVisible (image);
        sx::setBounds (*image, "0, parent.height - 15, left + parent.width, top + 15");
        shadow = holder;
    }

    moved = true;
    const int dy = p.y - lastPointerY;
    int i = 0, d = 0;

    if (movingRows.size() == 1)
    {
        // Takes the row off any positioner, so that only the pointer places it.
        dragged->setPositioner (nullptr);
        dragged->setTopLeftPosition (dragged->getX(), dragged->getY() + dy);
        // The shadow goes to the front first and the row after it, which leaves the row above its
        // shadow and both above the other rows.
        shadow->toFront (false);
        dragged->toFront (false);
        shadow->setTopLeftPosition (dragged->getPosition());
        i = items.indexOf (dragged);
        d = getDropIndex (dragged, e);
    }
    else
    {
        if (blockHolder == nullptr)
        {
            blockHolder = std::make_unique<juce::Component> ("layerDragComponent");
            blockHolder->setInterceptsMouseClicks (false, false);
            blockHolder->setBounds (0, 0, rowContainer->getWidth(),
                                    movingRows.getFirst()->getHeight() * movingRows.size() + movingRows.size());
        }

        for (auto* row : movingRows)
            row->toFront (false);

        dragged->setPositioner (nullptr);
        dragged->setTopLeftPosition (dragged->getX(), dragged->getY() + dy);
        shadow->setTopLeftPosition (dragged->getPosition());
        i = items.indexOf (movingRows.getLast());
        // For a block this index, taken from its lowest row, serves lowestMovedIndex only;
        // moveSelectedBlock works out the order itself.
        d = getDropIndex (movingRows.getLast(), e);
    }

    int target = i;

    if (i != d)
    {
        // Keeps the lowest index touched, even if the row goes up again: from 4 to 2 gives 2, and
        // then from 2 to 3 still gives 2.
        lowestMovedIndex = juce::jmin (lowestMovedIndex, i, d);
        target = d;
    }

    lastPointerY = p.y;

    if (movingRows.size() == 1)
        moveItemTo (dragged, target);
    else
        moveSelectedBlock (dragged);

    // The repeat sends further drag events every 50 ms while the pointer rests near an edge, so
    // the list goes on scrolling without mouse movement.
    if (scroller != nullptr && scroller->autoScroll (e.getEventRelativeTo (scroller).x, e.getEventRelativeTo (scroller).y, 15, 30))
        beginDragAutoRepeat (50);
}

// Works from the row's present top, so the row must have been moved to the pointer first. The
// slots come from the heights, not from where the other rows are, so a running animation does not
// disturb the result. A row that is not in items gives -1.
int LayerController::getDropIndex (LayerItem* row, const juce::MouseEvent&) const
{
    const int index = items.indexOf (row);

    if (row == nullptr || index < 0)
        return index;

    return LayerRowGeometry::dropIndex (totalHeightsOf (items), index, row->getY(), row->getHeight());
}

void LayerController::animateToStackedPlace (LayerItem* row, int y)
{
    animator.animateComponent (row, { 0, y, row->getWidth(), row->getTotalHeight() }, 1.0f, 150, false, 0, 0.5, 0.5);
}

// Moves one row in items and its layer in the stack, then sends the other rows to their slots. The
// moved row itself stays under the pointer until the release restacks it. An unchanged or
// out-of-range target does nothing.
void LayerController::moveItemTo (LayerItem* row, int target)
{
    const int index = items.indexOf (row);

    if (index < 0 || index == target || ! juce::isPositiveAndBelow (target, items.size()) || layerManager == nullptr)
        return;

    items.move (index, target);

    auto* layer = row->getLayer();
    // Has to come before the lookup below. With rows A, B, C and A moved to 1, items is B, A, C;
    // without A the stack is base, B, C, so layer target + 1 = 2 is C, and A goes in just before
    // it.
    layerManager->detachLayer (layer);

    if (target == items.size() - 1)
        layerManager->appendLayer (layer);
    else
        layerManager->insertLayerBefore (layer, layerManager->getLayer (target + 1));

    const auto tops = LayerRowGeometry::stackedTops (totalHeightsOf (items));

    for (int k = items.size(); --k >= 0;)
        if (items.getUnchecked (k) != row)
            animateToStackedPlace (items.getUnchecked (k), tops[(size_t) k]);
}

// Gathers the selected rows around the dragged one, updates items and the stack if the order
// changed, and places the rows. LayerRowGeometry works top-down here, so items is reversed on the
// way in and on the way out.
void LayerController::moveSelectedBlock (LayerItem* dragged)
{
    for (auto* row : items)
        row->setComponentID ({});

    // Cleared from all rows first, so that just the row now dragged carries this ID.
    dragged->setComponentID ("draggingLayer");

    juce::Array<LayerItem*> topDown;

    for (int k = items.size(); --k >= 0;)
        topDown.add (items.getUnchecked (k));

    std::vector<bool> selected;
    std::vector<int> heights;

    for (auto* row : topDown)
    {
        selected.push_back (row->getLayer()->isSelected());
        heights.push_back (row->getTotalHeight());
    }

    const auto order = LayerRowGeometry::gatheredOrder (selected, heights, topDown.indexOf (dragged), dragged->getY());

    juce::Array<LayerItem*> reordered;

    for (auto k = order.size(); k-- > 0;)
        reordered.add (topDown.getUnchecked (order[k]));

    if (reordered != items)
    {
        // The block's own rows may keep their slots while others move past
        // them: the release must still re-render from the lowest change.
        for (int k = 0; k < items.size(); ++k)
        {
            if (items.getUnchecked (k) != reordered.getUnchecked (k))
            {
                lowestMovedIndex = juce::jmin (lowestMovedIndex, k);
                break;
            }
        }

        // items must hold the new order before the rebuild, which reads it.
        items = reordered;
        rebuildStackFromItems();
    }

    // Unselected rows go to their stacked places; the selected ones travel
    // with the dragged row, above and below it in their order.
    const int draggedIndexTopDown = items.size() - 1 - items.indexOf (dragged);
    const int draggedTop = dragged->getY();
    int y = 0;

    for (int k = items.size(); --k >= 0;)
    {
        auto* row = items.getUnchecked (k);
        const int topDownIndex = items.size() - 1 - k;

        if (! row->getLayer()->isSelected())
        {
            animateToStackedPlace (row, y);
        }
        else if (row != dragged)
        {
            // The block is contiguous by now, so the offset is the sum of the heights between the
            // two rows plus 1 pixel each. With rows 41 high, the row two places above the dragged
            // one lies at -84 and the one just below it at +42.
            int offset = 0;

            if (topDownIndex < draggedIndexTopDown)
                for (int j = topDownIndex; j < draggedIndexTopDown; ++j)
                    offset -= items.getUnchecked (items.size() - 1 - j)->getTotalHeight() + 1;
            else
                for (int j = draggedIndexTopDown; j < topDownIndex; ++j)
                    offset += items.getUnchecked (items.size() - 1 - j)->getTotalHeight() + 1;

            row->setPositioner (nullptr);
            row->setBounds (0, draggedTop + offset, row->getWidth(), row->getHeight());
        }

        // Selected rows count too, which leaves a gap for the block among the unselected ones.
        y += row->getTotalHeight() + 1;
    }
}

void LayerController::rebuildStackFromItems()
{
    if (layerManager == nullptr)
        return;

    // Only a list that holds every layer above the base exactly once may
    // replace the stack; anything else would lose layers.
    juce::Array<Layer*> stacked;

    for (int i = 1; i < layerManager->getNumLayers(); ++i)
        stacked.add (layerManager->getLayer (i));

    if (stacked.size() != items.size())
        return;

    for (auto* row : items)
        if (! stacked.contains (row->getLayer()))
            return;

    // Held until the method returns, over both the emptying and the refilling of the stack.
    auto lock = layerManager->lockForStackChange();
    layerManager->removeAllLayers (false, false);

    for (auto* row : items)
        layerManager->appendLayer (row->getLayer());
}

// Ends the drag. A press that never became a drag leaves the order, the timer and the undo history
// alone.
void LayerController::mouseUp (const juce::MouseEvent& e)
{
    clearDragImages();

    if (scroller == nullptr || ! hasWorkingImage())
        return;

    for (auto* row : items)
        row->setDragging (false);

    if (e.eventComponent != scroller)
        scroller->mouseUp (e);

    stopTimer (armTimerId);

    if (moved && draggedItem != nullptr && layerManager != nullptr)
    {
        // Running animations end before restackItems lays the rows out.
        animator.cancelAllAnimations (true);
        rebuildStackFromItems();

        auto* paper = layerManager->getCanvasLayer();

        // The paper layer must stay the lowest effect layer. If a row was dropped below it, it
        // goes back to the bottom and its row to index 0, and rendering starts from row 1, just
        // above it.
        if (paper != nullptr && paper != layerManager->getFirstEffectLayer())
        {
            layerManager->moveCanvasLayerToBottom();
            lowestMovedIndex = 1;

            if (auto* paperRow = findItemForLayer (paper))
                items.move (items.indexOf (paperRow), 0);
        }

        if (lowestMovedIndex < 1000)
            startTimer (reorderFinishedTimerId, 160);

        restackItems();
    }

    moved = false;
    draggedItem = nullptr;
}

// Renders from the lowest changed row up. Index 0, or one outside the list, marks all layers dirty
// instead. The undo step follows in both cases.
void LayerController::finishReorder()
{
    if (layerManager == nullptr)
        return;

    const int m = lowestMovedIndex;

    if (m != 0 && juce::isPositiveAndBelow (m, items.size()))
    {
        layerManager->invalidateFrom (items.getUnchecked (m)->getLayer(), true);
    }
    else
    {
        layerManager->markAllLayersDirty();
        layerManager->requestRender (nullptr);
    }

    if (auto* app = getAppComponent())
        app->addUndoState();
}
