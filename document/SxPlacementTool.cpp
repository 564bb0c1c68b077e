/*
 * Draws the frames of the selected placements and handles hover, selection and arrow-key nudging.
 * The callback lists the placements anew on each request, and edits go straight into those
 * entries. A nudge run begins with the first arrow press, which copies the placements; later
 * presses move them further, a key release arms a timer, and the timer reports the end of the run
 * with that first copy. Positions are kept in document units and pass through the view mapping for
 * drawing and hit tests.
 */
#include "SxPlacementTool.h"
#include "GenericAppDocument.h"
#include "SxBrushTool.h"
#include "SxPlacementToolCallback.h"
#include "maincomponent/GenericAppComponent.h"
#include <cmath>

namespace
{
    // A white disc over a grey one that is 1 pixel larger in radius leaves a grey rim, so the dot
    // stands out on a white picture too.
    void fillDot (juce::Graphics& g, juce::Point<float> centre)
    {
        g.setColour (juce::Colour (128, 128, 128));
        g.fillEllipse (centre.x - 6.0f, centre.y - 6.0f, 12.0f, 12.0f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (centre.x - 5.0f, centre.y - 5.0f, 10.0f, 10.0f);
    }
}

SxPlacementTool::SxPlacementTool (const juce::String& componentName, const juce::Image& normal,
                                  const juce::Image& over, const juce::Image& active)
    : SxTool (componentName, normal, over, active)
{
}

SxPlacementTool::~SxPlacementTool()
{
    stopTimer (nudgeTimerId);
}

//==============================================================================
SxPlacementTool::ViewMapping SxPlacementTool::getViewMapping() const noexcept
{
    ViewMapping mapping;

    if (documentView != nullptr && documentView->getScale() > 0.0f)
    {
        mapping.scale = documentView->getScale();
        mapping.offset = documentView->getOffset();
    }

    return mapping;
}

// Null entries are dropped here, so callers use the pointers unchecked. An index such as
// pickedIndex counts in this filtered list.
juce::Array<SxPlacement*> SxPlacementTool::askPlacements()
{
    if (callback == nullptr)
        return {};

    juce::Array<SxPlacement*> result;

    for (auto* p : callback->getPlacements (this))
        if (p != nullptr)
            result.add (p);

    return result;
}

int SxPlacementTool::activePointerCount() const
{
    return documentView != nullptr ? documentView->getActivePointers().size() : 1;
}

void SxPlacementTool::repaintView()
{
    if (documentView != nullptr)
        documentView->repaint();
}

void SxPlacementTool::repaintDocumentRegion (const ImageRegion& region)
{
    if (documentView == nullptr || region.isNoRegion())
        return;

    const auto r = documentView->documentRectToView (region);
    // Left 10.6 and right 20.3 give x = 10 and width int (20.3 - 10 + 1) = 11, which covers the
    // part pixels at both ends.
    const int x = (int) r.left, y = (int) r.top;
    documentView->repaint (x, y, (int) (r.right - (float) x + 1.0f), (int) (r.bottom - (float) y + 1.0f));
}

void SxPlacementTool::renderArea (const ImageRegion& region, bool interactive)
{
    if (auto* app = getAppComponent())
        app->renderArea (region, interactive);
}

float SxPlacementTool::angleAbout (juce::Point<float> point, juce::Point<float> centre) noexcept
{
    // With x first, a point straight below the centre gives 0 and one straight to the right gives
    // pi / 2, so angles grow anticlockwise on screen.
    return (float) std::atan2 (point.x - centre.x, point.y - centre.y);
}

ImageRegion SxPlacementTool::grownBy (ImageRegion region, float margin) noexcept
{
    // Growing 0, 0, 0, 0 by 5 would turn an empty region into a real area around the origin.
    if (region.isNoRegion() || region.isAllZero())
        return region;

    return ImageRegion::of (region.left - margin, region.top - margin, region.right + margin, region.bottom + margin);
}

bool SxPlacementTool::isPlainArrow (const juce::KeyPress& key) noexcept
{
    const int code = key.getKeyCode();
    const bool arrow = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey
                        || code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
    return arrow && ! key.getModifiers().isAnyModifierKeyDown();
}

juce::Point<float> SxPlacementTool::nudgeDelta (const juce::KeyPress& key, float step) noexcept
{
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::rightKey)  return { step, 0.0f };
    if (code == juce::KeyPress::leftKey)   return { -step, 0.0f };
    if (code == juce::KeyPress::upKey)     return { 0.0f, -step };
    if (code == juce::KeyPress::downKey)   return { 0.0f, step };
    return {};
}

//==============================================================================
void SxPlacementTool::selectPlacementAt (SxPlacement* placement, bool toggle)
{
    const auto placements = askPlacements();

    if (placement == nullptr)
    {
        for (auto* p : placements)
            p->isSelected = false;

        if (callback != nullptr)
            callback->placementSelected (this, nullptr);
        return;
    }

    if (! toggle)
    {
        for (auto* p : placements)
        {
            p->updateCorners();
            p->isSelected = false;
        }
    }

    // With toggle the others keep their state, and the callback receives the placement even when
    // this click has just deselected it.
    placement->isSelected = toggle ? ! placement->isSelected : true;
    pickedIndex = placements.indexOf (placement);

    if (callback != nullptr)
        callback->placementSelected (this, placement);
}

juce::Array<SxPlacement*> SxPlacementTool::getSelectedPlacements()
{
    juce::Array<SxPlacement*> selected;

    for (auto* p : askPlacements())
        if (p->isSelected)
            selected.add (p);

    return selected;
}

ImageRegion SxPlacementTool::getUnionBounds (const juce::Array<SxPlacement*>& list)
{
    if (list.isEmpty())
        return ImageRegion::of (0.0f, 0.0f, 0.0f, 0.0f);

    auto bounds = getTransformBounds (*list.getFirst());

    for (int i = 1; i < list.size(); ++i)
        bounds = unionOfRegions (bounds, getTransformBounds (*list.getUnchecked (i)));

    return bounds;
}

//==============================================================================
void SxPlacementTool::drawPlacementFrame (juce::Graphics& g, SxPlacement& placement, bool showHandles, float opacity)
{
    placement.updateCorners();
    const auto view = getViewMapping();
    juce::Point<float> c[4];

    for (int i = 0; i < 4; ++i)
        c[i] = view.toView (placement.corners[i]);

    juce::Path outline;
    // Corners 0 and 3 are opposite each other, as are 1 and 2; going 0, 1, 2, 3 would draw a
    // diagonal.
    outline.startNewSubPath (c[0]);
    outline.lineTo (c[2]);
    outline.lineTo (c[3]);
    outline.lineTo (c[1]);
    outline.closeSubPath();

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) juce::jlimit (0, 255, (int) (100.0f * opacity))));
    g.strokePath (outline, juce::PathStrokeType (3.0f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) juce::jlimit (0, 255, (int) (255.0f * opacity))));
    g.strokePath (outline, juce::PathStrokeType (2.0f));

    if (! showHandles)
        return;

    for (int i = 0; i < 4; ++i)
        fillDot (g, c[i]);

    fillDot (g, view.toView (placement.center));
    drawResizeHandles (g, placement);
}

void SxPlacementTool::drawResizeHandles (juce::Graphics& g, SxPlacement& placement)
{
    const auto view = getViewMapping();

    for (int handle = 4; handle < 8; ++handle)
        fillDot (g, view.toView (placement.getHandlePosition (handle)));
}

void SxPlacementTool::paintOverlay (juce::Graphics& g, const ImageRegion&)
{
    const auto placements = askPlacements();

    if (placements.isEmpty())
        return;

    for (auto* p : placements)
        if (p->isSelected)
            drawPlacementFrame (g, *p, true, 1.0f);

    if (callback != nullptr)
        callback->paintPlacementOverlay (this, g, documentView);
}

//==============================================================================
bool SxPlacementTool::toolKeyPressed (const juce::KeyPress& key)
{
    // Only a nudge answers true; delete and select-all answer false although they have acted.
    const auto modifiers = key.getModifiers();
    const int code = key.getKeyCode();

    if ((code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) && ! modifiers.isAnyModifierKeyDown())
    {
        if (callback != nullptr)
            callback->deleteSelectedPlacement (this);
        return false;
    }

    if (key == juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0))
    {
        const auto placements = askPlacements();

        if (placements.isEmpty())
            return false;

        for (auto* p : placements)
            p->isSelected = true;

        hoveredPlacement = placements.getFirst();

        // Null is also what a cleared selection sends, so a callback has to read isSelected to
        // tell the two apart.
        if (callback != nullptr)
            callback->placementSelected (this, nullptr);

        repaintView();
        return false;
    }

    if (isPlainArrow (key) && ! getSelectedPlacements().isEmpty())
    {
        nudge (key);
        return true;
    }

    return false;
}

void SxPlacementTool::nudge (const juce::KeyPress& key)
{
    // Key repeats count as presses, and a release sets the count back to 0. Holding an arrow for
    // 25 presses moves 20 * 1 + 5 * 5 = 45 units, while 25 separate taps move 25.
    const int count = nudgePresses++;

    // Copies are taken only at the start of a run, in the order of nudgedPlacements; taking them
    // at each press would leave the final report with just the last step.
    if (! nudging)
    {
        nudgedPlacements = getSelectedPlacements();
        nudgeSnapshots.clear();

        for (auto* p : nudgedPlacements)
            nudgeSnapshots.push_back (*p);
    }

    const auto before = getUnionBounds (nudgedPlacements);
    const auto delta = nudgeDelta (key, nudgeStep (count));

    for (auto* p : nudgedPlacements)
    {
        p->center += delta;
        p->updateCorners();
    }

    // The margin is 95 view pixels turned into document units: at scale 0.5 it is 190. The old
    // bounds are included so that the place just left is rendered too.
    const auto region = grownBy (unionOfRegions (before, getUnionBounds (nudgedPlacements)), 95.0f / getViewMapping().scale);

    // Each step passes the state from the start of the run, unlike a pointer drag, which passes
    // the previous step.
    if (callback != nullptr && ! nudgedPlacements.isEmpty())
        callback->placementChanged (this, nudgedPlacements.getFirst(), nudgeSnapshots.front(), false);

    renderArea (region, true);
    // A press within the delay cancels the waiting end and so joins the same run.
    stopTimer (nudgeTimerId);
    nudging = true;
}

bool SxPlacementTool::toolKeyStateChanged (bool isKeyDown)
{
    if (isKeyDown || ! nudging)
        return false;

    // The run stays open after the release: only the timer clears nudging, so a tap that follows
    // within the delay belongs to the same run.
    nudgePresses = 0;
    stopTimer (nudgeTimerId);
    startTimer (nudgeTimerId, getNudgeEndDelayMs());
    return true;
}

void SxPlacementTool::timerCallback (int timerId)
{
    // Timers repeat until stopped, so this makes the end of the run fire once.
    stopTimer (timerId);

    if (timerId != nudgeTimerId)
        return;

    // Cleared before the checks below, so that the next press takes new copies even when this run
    // reports nothing.
    nudging = false;

    // A run whose placements are gone has nothing to report.
    const auto current = askPlacements();

    if (nudgedPlacements.isEmpty() || nudgeSnapshots.empty() || ! current.contains (nudgedPlacements.getFirst()))
        return;

    if (callback != nullptr)
        callback->placementChanged (this, nudgedPlacements.getFirst(), nudgeSnapshots.front(), true);

    renderArea (getUnionBounds (nudgedPlacements), false);
}

//==============================================================================
void SxPlacementTool::toolMouseMove (const juce::MouseEvent& e)
{
    const auto placements = askPlacements();

    if (placements.isEmpty())
        return;

    const auto point = getViewMapping().toDocument (e.position);
    auto* previous = hoveredPlacement;
    hoveredPlacement = nullptr;

    // Later entries lie on top, so the search runs backwards and stops at the first hit.
    for (int i = placements.size(); --i >= 0;)
    {
        auto* p = placements.getUnchecked (i);
        p->updateCorners();

        if (p->containsPoint (point))
        {
            hoveredPlacement = p;
            break;
        }
    }

    if (hoveredPlacement == previous)
        return;

    auto region = ImageRegion::none();

    // The previous one may have been removed from the layer since.
    if (previous != nullptr && placements.contains (previous))
        region = getTransformBounds (*previous);

    if (hoveredPlacement != nullptr)
        region = unionOfRegions (region, getTransformBounds (*hoveredPlacement));

    repaintDocumentRegion (grownBy (region, 5.0f * getViewMapping().scale));
}
