/*
 * Turns pointer input into panning and zooming of the document view. A press stores an anchor, a
 * drag moves the view by the distance from that anchor and then advances it, and the release
 * clears the gesture. One pointer pans by its own position; two pan by their midpoint and zoom by
 * the change of their distance.
 */
#include "SxPanTool.h"
#include "GenericAppDocument.h"
#include "foundation/SxImageRgbaBytes.h"

SxPanTool::SxPanTool (const juce::String& componentName, const juce::Image& normal, const juce::Image& over,
                      const juce::Image& down)
    : SxTool (componentName, normal, over, down)
{
}

void SxPanTool::toolMouseDown (const juce::MouseEvent& e)
{
    lastPointX = lastPointY = 0;

    if (documentView == nullptr)
        return;

    const auto pointers = documentView->getActivePointers();

    if (pointers.size() == 2)
    {
        const auto a = pointers.getReference (0).getPosition(), b = pointers.getReference (1).getPosition();
        lastPointX = (a.x + b.x) / 2;
        lastPointY = (a.y + b.y) / 2;
        pinchDistance = pointers.getReference (0).getMouseDownPosition().toFloat()
                            .getDistanceFrom (pointers.getReference (1).getMouseDownPosition().toFloat());
    }
    else if (pointers.size() == 1 && singlePointerPanEnabled)
    {
        lastPointX = e.x;
        lastPointY = e.y;
    }
}

void SxPanTool::toolMouseDrag (const juce::MouseEvent& e)
{
    if (lastPointX == 0 || documentView == nullptr)
        return;

    const auto pointers = documentView->getActivePointers();

    // The anchor stays put until the threshold is passed, so the first pan covers the whole way: a
    // press at x 100 ignores 105 and pans by 9 at 109. panStarted keeps later moves near the press
    // panning too.
    if (lastPointY != 0 && singlePointerPanEnabled
        && (e.getDistanceFromDragStart() > dragThreshold || panStarted) && pointers.size() == 1)
    {
        panStarted = true;
        juce::Point<float> delta ((float) (e.x - lastPointX), (float) (e.y - lastPointY));
        documentView->panBy (delta);
        lastPointX = e.x;
        lastPointY = e.y;
        return;
    }

    // Each pointer sends its own drag events; taking only those of source 0 applies a two-pointer
    // move once.
    if (lastPointY != 0 && pointers.size() == 2 && e.source.getIndex() == 0 && pinchDistance > 0.0f)
    {
        const auto a = pointers.getReference (0).getPosition(), b = pointers.getReference (1).getPosition();
        const float d = a.toFloat().getDistanceFrom (b.toFloat());
        // A spread from 200 to 250 at scale 1.0 gives 250 / 200 * 1.0 = 1.25.
        const float s = juce::jlimit (0.125f, 3.0f, d / pinchDistance * documentView->getScale());
        pinchDistance = d;
        documentView->zoomTo (false, s);

        const int mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
        juce::Point<float> delta ((float) (mx - lastPointX), (float) (my - lastPointY));
        documentView->panBy (delta);
        lastPointX = mx;
        lastPointY = my;
    }
}

void SxPanTool::toolMouseUp (const juce::MouseEvent& e)
{
    if (documentView != nullptr && documentView->getMainImage() != nullptr)
    {
        const auto size = documentView->getDocumentSize();
        // A 1000 by 800 view and a 2000 by 1000 picture give min (0.425, 0.68) = 0.425.
        const float f = juce::jmin ((float) documentView->getWidth() * 0.85f / size.x,
                                    (float) documentView->getHeight() * 0.85f / size.y);
        const float s = documentView->getScale();

        if (e.getNumberOfClicks() >= 2)
        {
            // At 0.1 or more from the fitted scale a double click returns to the fit; closer to
            // it, it zooms to twice the fit.
            if (s >= f + 0.1f || s <= f - 0.1f)
                documentView->fitToView (true);
            else
                documentView->animateZoomAt (e.position, true, 2.0f * f);
        }
        else if (lastPointX != 0 && lastPointY != 0 && documentView->getActivePointers().size() == 1)
        {
            if (f >= s)
                documentView->fitToView (true);
        }
    }

    pinchDistance = 0.0f;
    panStarted = false;
    lastPointX = lastPointY = 0;
}
