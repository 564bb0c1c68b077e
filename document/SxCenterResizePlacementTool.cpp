/*
 * Edits one placement of a layer at a time with the pointer and the arrow keys. A press chooses
 * between a corner resize, a move and a mere selection, the drag carries it out in steps, and the
 * release reports the whole change to the callback. Arrow presses form a run that the nudge timer
 * closes with one final report. Pointer and keys share the current placement and two snapshots:
 * one from the start of the edit, one that follows its steps.
 */
#include "SxCenterResizePlacementTool.h"
#include "GenericAppDocument.h"
#include "SxBrushTool.h"
#include "SxPlacementToolCallback.h"

SxCenterResizePlacementTool::SxCenterResizePlacementTool (const juce::String& componentName, const juce::Image& normal,
                                                          const juce::Image& over, const juce::Image& active)
    : SxPlacementTool (componentName, normal, over, active)
{
}

SxCenterResizePlacementTool::~SxCenterResizePlacementTool()
{
    stopTimer (nudgeTimerId);
}

juce::Point<float> SxCenterResizePlacementTool::getPictureSize() const
{
    return documentView != nullptr ? documentView->getDocumentSize() : juce::Point<float>();
}

void SxCenterResizePlacementTool::setActive (bool shouldBeActive)
{
    const auto placements = askPlacements();

    // The first placement replaces any other current one before the base tool switches. The old
    // pointer is only compared, not followed, as its placement may be gone.
    if (! placements.isEmpty() && (currentPlacement == nullptr || placements.getFirst() != currentPlacement))
    {
        currentPlacement = placements.getFirst();
        selectPlacementAt (currentPlacement, false);
    }

    SxPlacementTool::setActive (shouldBeActive);
}

void SxCenterResizePlacementTool::renderOrRepaint (const ImageRegion& region)
{
    if (callback == nullptr || callback->wantsRenderWhileEditing (this))
        renderArea (region, true);
    else
        repaintDocumentRegion (region);
}

//==============================================================================
void SxCenterResizePlacementTool::toolMouseDown (const juce::MouseEvent& e)
{
    const int pointers = activePointerCount();

    if (pointers == 2)
    {
        // Stays set until the last finger lifts, so the finger left over from a pinch cannot go on
        // to drag the placement.
        twoFingerGesture = true;
        return;
    }

    if (pointers != 1 || twoFingerGesture)
        return;

    mode = noEdit;
    nudging = false;
    const auto placements = askPlacements();

    if (placements.isEmpty())
        return;

    const auto view = getViewMapping();
    pressInView = e.position;
    grabPoint = view.toDocument (pressInView);
    bool grabbed = false;

    for (auto* p : placements)
    {
        p->updateCorners();

        if (! p->isSelected)
            continue;

        currentPlacement = p;
        pressSnapshot = stepSnapshot = *p;

        bool onCorner = false;

        // Measured in view pixels, so the grab area keeps its size on screen at any zoom. Corners
        // come before the inside test, so a press near a corner resizes even when it also lies
        // inside.
        for (auto& corner : p->corners)
            onCorner = onCorner || view.toView (corner).getDistanceFrom (pressInView) < hitRadius;

        if (onCorner)
        {
            mode = resizeEdit;
            pointerAngleAtPress = angleAbout (grabPoint, p->center);
            lastDistance = grabPoint.getDistanceFrom (p->center);
            angleAtPress = (float) p->orientation;
            grabbed = true;
            break;
        }

        if (p->containsPoint (grabPoint))
        {
            mode = moveEdit;
            // From here on this is the pointer's offset from the centre. With the centre at (100,
            // 80), a press at (110, 85) stores (10, 5), and a drag to (150, 95) puts the centre at
            // (140, 90).
            grabPoint = grabPoint - p->center;
            grabbed = true;
            break;
        }
    }

    if (! grabbed)
    {
        SxPlacement* hit = nullptr;

        // Searched from the end, so the later of two overlapping placements wins. The mode stays
        // noEdit: this press only selects, and moving takes another press.
        for (int i = placements.size(); --i >= 0 && hit == nullptr;)
            if (placements.getUnchecked (i)->containsPoint (grabPoint))
                hit = placements.getUnchecked (i);

        if (hit != nullptr)
        {
            selectPlacementAt (hit, false);
            currentPlacement = hit;
            repaintView();
        }
        else if (deselectOnEmptyClick)
        {
            currentPlacement = nullptr;
            selectPlacementAt (nullptr, false);
            repaintView();
        }
    }

    if (currentPlacement != nullptr)
    {
        currentPlacement->updateCorners();
        pressSnapshot = stepSnapshot = *currentPlacement;
    }
}

void SxCenterResizePlacementTool::toolMouseDrag (const juce::MouseEvent& e)
{
    if (activePointerCount() != 1 || twoFingerGesture || mode == noEdit || currentPlacement == nullptr)
        return;

    const auto placements = askPlacements();

    // The layer's list may have changed since the press, so the pointer is looked up before it is
    // followed.
    if (placements.isEmpty() || ! placements.contains (currentPlacement))
        return;

    auto& c = *currentPlacement;
    const auto view = getViewMapping();
    const auto pointer = view.toDocument (e.position);
    const auto before = getTransformBounds (c);

    if (mode == resizeEdit)
    {
        applyCornerStep (c, pointer, lastDistance, angleAtPress, pointerAngleAtPress, view.scale, e.mods.isShiftDown());
    }
    else
    {
        const auto previous = c.center;
        c.center = pointer - grabPoint;
        const auto size = getPictureSize();

        // Outside the picture the step is dropped on both axes. On an 800 x 600 picture, a move
        // from (790, 300) to (805, 310) leaves the centre at (790, 300).
        if (keepCentreInside && (c.center.x <= 0.0f || c.center.x > size.x || c.center.y <= 0.0f || c.center.y > size.y))
            c.center = previous;

        c.updateCorners();
    }

    if (reportSteps && callback != nullptr)
        callback->placementChanged (this, &c, stepSnapshot, false);

    stepSnapshot = c;
    // Old and new bounds are both redrawn, to wipe the earlier position. The margin is 25 view
    // pixels, which at scale 0.5 makes 50 document pixels.
    renderOrRepaint (grownBy (unionOfRegions (before, getTransformBounds (c)), 25.0f / view.scale));
}

void SxCenterResizePlacementTool::toolMouseUp (const juce::MouseEvent&)
{
    const int pointers = activePointerCount();

    if (pointers == 0 && ! twoFingerGesture)
    {
        if ((mode == resizeEdit || mode == moveEdit) && currentPlacement != nullptr)
        {
            // Compared with the snapshot from the press, so the callback gets the whole gesture as
            // one final change, even if steps were reported.
            if (callback != nullptr)
                callback->placementChanged (this, currentPlacement, pressSnapshot, true);

            if (documentView != nullptr)
                renderArea (documentView->getDocumentBounds(), false);

            repaintView();
        }

        mode = noEdit;
    }

    if (pointers == 0)
        twoFingerGesture = false;
}

//==============================================================================
bool SxCenterResizePlacementTool::toolKeyPressed (const juce::KeyPress& key)
{
    const auto placements = askPlacements();

    if (placements.isEmpty() || currentPlacement == nullptr || ! placements.contains (currentPlacement))
        return false;

    const int code = key.getKeyCode();

    if ((code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
         && ! key.getModifiers().isAnyModifierKeyDown())
    {
        if (callback != nullptr)
            callback->deleteSelectedPlacement (this);
        return false;
    }

    if (! isPlainArrow (key))
        return false;

    auto& c = *currentPlacement;
    const int count = nudgePresses++;

    // Only the first arrow of a run takes the snapshots, before the placement moves.
    if (! nudging)
        pressSnapshot = stepSnapshot = c;

    const float margin = 25.0f / getViewMapping().scale;
    const auto before = grownBy (getTransformBounds (c), margin);
    c.center += nudgeDelta (key, nudgeStep (count));
    c.updateCorners();
    const auto after = grownBy (getTransformBounds (c), margin);

    // Without step reports the step snapshot stays at the start of the run, so the timer's final
    // report covers the whole run.
    if (reportSteps && callback != nullptr)
    {
        callback->placementChanged (this, &c, stepSnapshot, false);
        stepSnapshot = c;
    }

    renderOrRepaint (unionOfRegions (before, after));
    stopTimer (nudgeTimerId);
    nudging = true;
    return true;
}

void SxCenterResizePlacementTool::timerCallback (int timerId)
{
    stopTimer (timerId);

    if (timerId != nudgeTimerId)
        return;

    // Cleared before the checks below, so the next arrow starts a new run even when nothing is
    // reported.
    nudging = false;

    // A click on empty space after the last arrow press left nothing to report.
    if (currentPlacement == nullptr || ! askPlacements().contains (currentPlacement))
        return;

    if (callback != nullptr)
        callback->placementChanged (this, currentPlacement, stepSnapshot, true);

    stepSnapshot = *currentPlacement;
}
