// Pointer editing of SxPlacementTool: the press decides what a drag does,
// every drag event applies one step, the release reports the whole edit.
#include "SxPlacementTool.h"
#include "GenericAppDocument.h"
#include "SxBrushTool.h"
#include "SxPlacementToolCallback.h"
#include <cmath>

namespace
{
    // A drag that ends exactly where it began compares equal, and the release then reports no
    // finished edit.
    bool samePlacement (const SxPlacement& a, const SxPlacement& b) noexcept
    {
        return a.center == b.center && a.scale == b.scale && a.orientation == b.orientation;
    }

    // The handle that an edge drag mode moves.
    int handleForMode (int mode) noexcept
    {
        // The numbers must match the handles tested in pickDragMode, where 6 is the left edge and
        // 7 the right. The default stands for leftEdgeMode.
        switch (mode)
        {
            case SxPlacementTool::topEdgeMode:     return 4;
            case SxPlacementTool::bottomEdgeMode:  return 5;
            case SxPlacementTool::rightEdgeMode:   return 7;
            default:                               return 6;
        }
    }
}

// The first hit wins. On a placement so small that the dots overlap, the centre comes first, so it
// can still be moved.
int SxPlacementTool::pickDragMode (SxPlacement& p, juce::Point<float> pressInView, const ViewMapping& view)
{
    p.updateCorners();

    const auto near = [&] (juce::Point<float> documentPoint)
    {
        // Measured in view pixels, so the grab area of a handle has the same size on screen at
        // each zoom; a distance of exactly 15 misses.
        return view.toView (documentPoint).getDistanceFrom (pressInView) < hitRadius;
    };

    if (near (p.center))            return moveMode;
    if (near (p.corners[0]))        return 0;
    if (near (p.corners[2]))        return 2;
    if (near (p.corners[3]))        return 3;
    if (near (p.corners[1]))        return 1;
    if (near (p.getHandlePosition (4)))  return topEdgeMode;
    if (near (p.getHandlePosition (5)))  return bottomEdgeMode;
    if (near (p.getHandlePosition (6)))  return leftEdgeMode;
    if (near (p.getHandlePosition (7)))  return rightEdgeMode;
    if (p.containsPoint (view.toDocument (pressInView)))  return moveMode;
    return noMode;
}

// The size builds up step by step from the last pointer distance, while the angle is worked out
// from the press each time, so no rounding error gathers in it.
bool SxPlacementTool::applyCornerStep (SxPlacement& p, juce::Point<float> pointer, float& lastDist,
                                       float pressAngle, float pressPointerAngle, float viewScale, bool keepAngle)
{
    const float theta = angleAbout (pointer, p.center);
    const float d = pointer.getDistanceFrom (p.center);
    bool changed = false;

    // A pointer on the centre (or a start there) has no ratio to scale by.
    if (d > 0.0f && lastDist > 0.0f && std::isfinite (d) && std::isfinite (lastDist))
    {
        // From 100 to 120 the ratio is 1.2, and a size of 200 by 100 becomes 240 by 120. The
        // distance is stored even if the step is then refused, so the next ratio starts from the
        // latest pointer position.
        const float ratio = d / lastDist;
        lastDist = d;
        // At view scale 1 the limit is 45, so a larger side of 50 with ratio 0.8 would become 40
        // and is refused. At 0.5 the limit is 90. Above 15 it is 0, which refuses each shrink.
        // Growing skips this test, so a tiny placement can be enlarged.
        const int limit = 3 * (int) (hitRadius / juce::jmax (1.0e-6f, viewScale));
        const float larger = juce::jmax (p.scale.x, p.scale.y);
        const bool refused = ratio < 1.0f && (limit <= 0 || (float) limit > larger * ratio);

        if (! refused)
        {
            const double w = (double) p.scale.x * ratio, h = (double) p.scale.y * ratio;

            if (std::isfinite (w) && std::isfinite (h) && w > 0.0 && h > 0.0 && w < 1.0e7 && h < 1.0e7)
            {
                p.scale = { (float) w, (float) h };
                changed = ratio != 1.0f;
            }
        }
    }
    else if (d > 0.0f && std::isfinite (d))
    {
        // The drag began at the centre; this distance becomes the base for the next step.
        lastDist = d;
    }

    if (! keepAngle && std::isfinite (theta))
    {
        // Orientation 0.2, with the pointer at 1.0 on the press and at 1.3 now, gives 0.2 - (1.0 -
        // 1.3) = 0.5. The press angle was measured in the view and theta in the document; they
        // agree because the mapping only scales evenly and shifts.
        const double angle = (double) pressAngle - ((double) pressPointerAngle - (double) theta);
        changed = changed || angle != p.orientation;
        p.orientation = angle;
    }

    p.updateCorners();
    return changed;
}

//==============================================================================
void SxPlacementTool::toolMouseDown (const juce::MouseEvent& e)
{
    const int pointers = activePointerCount();
    dragMode = noMode;

    if (pointers == 2)
    {
        // Stays set until the last pointer is lifted, so the finger left over from a pinch does
        // not start a drag.
        twoFingerGesture = true;
        return;
    }

    if (pointers != 1 || twoFingerGesture)
        return;

    const auto placements = askPlacements();
    pressInView = e.position;
    pressInDocument = getViewMapping().toDocument (pressInView);

    if (e.mods.isCommandDown() && ! getSelectedPlacements().isEmpty())
    {
        toggleAtPress (placements);
        return;
    }

    decidePress (placements);

    if (dragMode != noMode)
        return;

    // Nothing grabbed: a click selects what lies under it (a second press drags it).
    for (int i = placements.size(); --i >= 0;)
    {
        auto* p = placements.getUnchecked (i);
        p->updateCorners();

        if (p->containsPoint (pressInDocument))
        {
            selectPlacementAt (p, false);
            pressSnapshot = stepSnapshot = *p;
            break;
        }
    }

    repaintView();
}

void SxPlacementTool::decidePress (const juce::Array<SxPlacement*>& placements)
{
    const auto view = getViewMapping();

    // Runs from the topmost down and skips unselected ones. The loop stops at the placement that
    // was grabbed, so the press fields describe that one.
    for (int i = placements.size(); --i >= 0;)
    {
        auto* p = placements.getUnchecked (i);

        if (! p->isSelected)
            continue;

        p->updateCorners();
        pressSnapshot = stepSnapshot = *p;
        dragMode = pickDragMode (*p, pressInView, view);
        angleAtPress = (float) p->orientation;
        pointerAngleAtPress = angleAbout (pressInView, view.toView (p->center));
        // Keeps the placement from jumping to the pointer: centre 100 pressed at 110 gives -10, so
        // a pointer at 130 puts the centre at 120.
        grabOffset = p->center - pressInDocument;
        lastDistance = pressInDocument.getDistanceFrom (p->center);

        if (dragMode != noMode)
        {
            pickedIndex = i;
            return;
        }
    }
}

void SxPlacementTool::toggleAtPress (const juce::Array<SxPlacement*>& placements)
{
    // Selected ones are tried before the rest, so one that lies under an unselected placement can
    // still be deselected by a click.
    for (auto* p : getSelectedPlacements())
    {
        p->updateCorners();

        if (p->containsPoint (pressInDocument))
        {
            selectPlacementAt (p, true);
            return;
        }
    }

    for (int i = placements.size(); --i >= 0;)
    {
        auto* p = placements.getUnchecked (i);
        p->updateCorners();

        if (p->containsPoint (pressInDocument))
        {
            selectPlacementAt (p, true);
            repaintView();
            return;
        }
    }
}

void SxPlacementTool::toolMouseDrag (const juce::MouseEvent& e)
{
    if (activePointerCount() != 1 || twoFingerGesture)
        return;

    const auto placements = askPlacements();
    const auto selected = getSelectedPlacements();

    if (selected.isEmpty())
        return;

    if (dragMode == noMode)
    {
        repaintView();
        return;
    }

    const auto view = getViewMapping();
    const auto pointer = view.toDocument (e.position);
    auto* p = selected.getLast();
    pickedIndex = placements.indexOf (p);
    p->updateCorners();
    // Taken before the edit, so that the region also covers the place that is left.
    const auto before = getTransformBounds (*p);

    if (dragMode >= 0 && dragMode <= 3)
    {
        applyCornerStep (*p, pointer, lastDistance, angleAtPress, pointerAngleAtPress, view.scale, e.mods.isShiftDown());
    }
    else if (dragMode == moveMode)
    {
        p->center = pointer + grabOffset;
    }
    else
    {
        const auto minimum = callback != nullptr ? callback->getMinimumPlacementSize (this) : juce::Point<float> (50.0f, 50.0f);
        SxTransform::dragHandle (*p, handleForMode (dragMode), pointer, e.mods.isShiftDown(), false, minimum.x, minimum.y);
    }

    p->updateCorners();
    const auto region = grownBy (unionOfRegions (before, getTransformBounds (*p)), 50.0f / view.scale);

    // The callback gets the state before this step; stepSnapshot may advance only afterwards, or
    // before and after would be equal.
    if (callback != nullptr)
        callback->placementChanged (this, p, stepSnapshot, false);

    stepSnapshot = *p;

    if (callback == nullptr || callback->wantsRenderWhileEditing (this))
        renderArea (region, true);

    repaintDocumentRegion (region);
}

void SxPlacementTool::toolMouseUp (const juce::MouseEvent&)
{
    const int pointers = activePointerCount();

    if (pointers == 0 && ! twoFingerGesture && dragMode != noMode)
    {
        const auto placements = askPlacements();
        const auto selected = getSelectedPlacements();
        repaintView();

        if (selected.size() == 1)
        {
            auto* p = selected.getLast();
            pickedIndex = placements.indexOf (p);
            p->updateCorners();

            // This report spans the whole edit, from the press to the release, where the drag
            // steps each passed only the previous state.
            if (! samePlacement (*p, pressSnapshot) && callback != nullptr)
                callback->placementChanged (this, p, pressSnapshot, true);

            renderArea (getTransformBounds (*p), false);
        }
    }
    else if (pointers == 0 && ! twoFingerGesture)
    {
        repaintView();
    }

    if (pointers == 0)
    {
        twoFingerGesture = false;
        dragMode = noMode;
    }
}
