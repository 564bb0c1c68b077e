/*
 * Pointer events, or the begin, continue and end calls, run through the same three steps:
 * startStroke resets the stroke, extendStroke places dabs along it, and finishStroke reports it to
 * the callback. View points are converted to document points on entry to each step. The steps
 * share lastPoint, strokePoints and strokeRegion, so a stroke has to be started before it is
 * extended or finished. Only the pointer handlers check for two-pointer gestures before drawing.
 */
#include "SxBrushLineTool.h"
#include "GenericAppDocument.h"
#include "SxBrushLineToolCallback.h"
#include "maincomponent/GenericAppComponent.h"
#include <cmath>

SxBrushLineTool::SxBrushLineTool (const juce::String& componentName, bool eraseMode, const juce::Image& normal,
                                  const juce::Image& over, const juce::Image& down)
    : SxBrushTool (componentName, eraseMode, normal, over, down)
{
    strokePoints.ensureStorageAllocated (2);
}

SxBrushLineTool::~SxBrushLineTool() = default;

int SxBrushLineTool::activePointerCount() const
{
    return documentView != nullptr ? documentView->getActivePointers().size() : 0;
}

juce::Point<float> SxBrushLineTool::toDocument (juce::Point<float> viewPoint) const
{
    return documentView != nullptr ? documentView->viewToDocument (viewPoint) : viewPoint;
}

void SxBrushLineTool::renderIfAsked (const ImageRegion& region)
{
    if (callback != nullptr && callback->shouldRepaintWhileDrawing())
        if (auto* app = getAppComponent())
            app->renderArea (region, false);
}

void SxBrushLineTool::startStroke (juce::Point<float> viewPoint)
{
    const auto p = toDocument (viewPoint);
    lastPoint = p;
    strokePoints.clearQuick();
    strokePoints.add (p);

    // A segment from p to p lets a click without a drag reach the callback too.
    if (callback != nullptr)
        callback->drawBrushSegment (this, p, p, getBrush(), isEraseMode());

    strokeRegion = dabSquare (p);
    renderIfAsked (strokeRegion);
}

void SxBrushLineTool::extendStroke (juce::Point<float> viewPoint)
{
    const auto p = toDocument (viewPoint);
    const auto delta = p - lastPoint;
    const float tip = (float) getTipWidth();
    const float spacing = callback != nullptr ? callback->getDabSpacing (tip) : tip / 5.0f;
    // Starts with the pointer's own square, so the render request below covers that spot even when
    // no dab is due.
    auto stepRegion = dabSquare (p);
    const float dist = lastPoint.getDistanceFrom (p);

    // Shorter moves leave lastPoint alone, so small drags add up until a full spacing is reached.
    if (dist >= spacing)
    {
        const float steps = dist / spacing;
        // Zero spacing yields infinity, or not-a-number if dist is zero too; both become 0 and
        // take the single-dab branch. The cap comes before the cast because converting a float too
        // large for int is undefined.
        const int n = std::isfinite (steps) ? (int) juce::jmin (steps, 1.0e6f) : 0;

        if (n >= 1)
        {
            const auto step = delta / dist * spacing;
            auto previous = lastPoint;

            for (int i = 1; i <= n; ++i)
            {
                // Measured from lastPoint each time, so rounding does not build up. With dist 11
                // and spacing 4, dabs land at 4 and 8, and the remaining 3 carries over to the
                // next drag.
                const auto q = lastPoint + step * (float) i;

                if (callback != nullptr)
                    callback->drawBrushSegment (this, q, previous, getBrush(), isEraseMode());

                strokePoints.add (q);
                stepRegion = unionOfRegions (stepRegion, dabSquare (q));
                previous = q;
            }

            lastPoint = previous;
        }
        else
        {
            // A spacing of zero or not a number: one dab where the pointer is.
            if (callback != nullptr)
                callback->drawBrushSegment (this, p, lastPoint, getBrush(), isEraseMode());

            strokePoints.add (p);
            stepRegion = unionOfRegions (stepRegion, dabSquare (p));
            lastPoint = p;
        }

        strokeRegion = unionOfRegions (strokeRegion, stepRegion);
        moved = true;
    }

    renderIfAsked (stepRegion);
}

// The release point is not added to strokePoints; the callback can read it through getLastPoint,
// which is why lastPoint and strokeRegion are updated before the call.
void SxBrushLineTool::finishStroke (juce::Point<float> viewPoint)
{
    const auto p = toDocument (viewPoint);
    lastPoint = p;
    const auto square = dabSquare (p);
    strokeRegion = unionOfRegions (strokeRegion, square);

    if (callback != nullptr)
        callback->brushLineFinished (this, strokePoints);

    renderIfAsked (square);
}

void SxBrushLineTool::toolMouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    moved = false;
    const int pointers = activePointerCount();

    // The flag lasts until no pointer is left, so the finger that stays down after a gesture
    // cannot draw.
    if (pointers == 2)
        twoPointerGesture = true;
    else if (pointers == 1 && ! twoPointerGesture)
        startStroke (e.position);
}

void SxBrushLineTool::toolMouseDrag (const juce::MouseEvent& e)
{
    if (activePointerCount() == 1 && ! twoPointerGesture)
        extendStroke (e.position);
}

void SxBrushLineTool::toolMouseUp (const juce::MouseEvent& e)
{
    const bool wasStroke = pressed || moved;
    pressed = moved = false;

    // The view must have taken the lifted pointer off its list by now, or the stroke is not
    // finished here.
    if (activePointerCount() != 0)
        return;

    if (! twoPointerGesture && wasStroke)
        finishStroke (e.position);

    twoPointerGesture = false;
}

void SxBrushLineTool::beginStrokeAt (int x, int y)
{
    startStroke ({ (float) x, (float) y });
}

void SxBrushLineTool::continueStrokeTo (int x, int y)
{
    extendStroke ({ (float) x, (float) y });
}

void SxBrushLineTool::endStrokeAt (int x, int y)
{
    // extendStroke sets moved, so without this reset a later toolMouseUp could finish the same
    // stroke again.
    pressed = moved = false;
    finishStroke ({ (float) x, (float) y });

    if (activePointerCount() == 0)
        twoPointerGesture = false;
}

void SxBrushLineTool::paintOverlay (juce::Graphics& g, const ImageRegion&)
{
    if (callback != nullptr)
        callback->paintBrushOverlay (this, g, documentView);
}
